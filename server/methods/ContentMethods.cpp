#include "methods/ContentMethods.h"

#include <string>

#include "methods/Dispatcher.h"
#include "methods/TableWriter.h"
#include "remote/baglantiu.h"
#include "remote/mobilstokunit.h"
#include "storage/Storage.h"

namespace kv::server {

namespace {

// A screen as the client reads it: the picture's bytes as hexadecimal text, two digits a byte.
remote::TAcilisEkran screenRecord(const OpeningScreen& s) {
    remote::TAcilisEkran e;
    e.setSiraNo(s.sirano);
    e.setResim(QString::fromLatin1(s.resim.toHex()));
    e.setBaslik(s.baslik);
    e.setArama(s.arama);
    return e;
}

// The account of a call's login record, which the session must be allowed to act for.
int recordAccount(Call& c, std::string_view name, const char* forWhat) {
    const auto bilgi = c.record<remote::TSonucBilgisi>(name);
    if (!bilgi)
        throw MethodError(QStringLiteral("%1 için giriş bilgisi gerekli").arg(forWhat));
    c.requireAccount(bilgi->CARINO());
    return bilgi->CARINO();
}

Cell integerCell(std::int64_t v) {
    Cell cell;
    cell.null = false;
    cell.integer = v;
    return cell;
}
Cell realCell(double v) {
    Cell cell;
    cell.null = false;
    cell.real = v;
    return cell;
}
Cell textCell(std::string_view v) {
    Cell cell;
    cell.null = false;
    cell.text = v;
    return cell;
}

// The document the call's sirano names, its size and file name (out size and adi); for
// a number that names no document, or whose file is gone, size 0, no name and no stream.
void answerDocument(Call& c, const char* method) {
    const qint32 sirano = c.integer("sirano");
    const std::optional<DocumentFile> doc = c.storage().document(sirano);
    if (doc && !doc->bytes) {
        logServerError(method, QStringLiteral("%1 numaralı belgenin dosyası (%2) yok")
                                   .arg(sirano)
                                   .arg(doc->info.dosyaAdi)
                                   .toStdString());
    }
    if (!doc || !doc->bytes) {
        c.setOut("size", qint64(0));
        c.setOut("adi", QString());
        c.result().Null();
        return;
    }
    c.setOut("size", qint64(doc->bytes->size()));
    c.setOut("adi", doc->info.dosyaAdi);
    c.resultStream(*doc->bytes);
}

// The announcements as a table of the given columns: number, then the picture as text first
// (`pictureFirst`) or last, title and search term.
void answerScreens(Call& c, const std::vector<TableColumn>& columns, bool withPictures,
                   bool pictureFirst) {
    const std::vector<OpeningScreen> screens =
        c.storage().openingScreens(ScreenKind::Announcement, withPictures);
    JsonTableSink table(c.result());
    table.begin(columns);
    for (const OpeningScreen& s : screens) {
        const std::string baslik = s.baslik.toStdString();
        const std::string arama = s.arama.toStdString();
        const std::string resim = s.resim.toHex().toStdString();
        if (!withPictures)
            table.row({integerCell(s.sirano), textCell(baslik), textCell(arama)});
        else if (pictureFirst)
            table.row({integerCell(s.sirano), textCell(resim), textCell(baslik), textCell(arama)});
        else
            table.row({integerCell(s.sirano), textCell(baslik), textCell(arama), textCell(resim)});
    }
    table.end();
}

// The counts on the tabs of an account, each read by the query of the list it counts
// (SepetVer, YenilerVer, KampanyaliVer, AcilisEkranlarVer2, BakiyelerVer), so that a count and
// its list always agree.
struct TabCounts {
    int sepet = 0, yeniStok = 0, kampanyali = 0, duyuru = 0, bakiye = 0;
};

TabCounts tabCounts(Storage& s, int carino) {
    RowCountOnly rows;
    TabCounts n;
    n.sepet = s.basket(carino, rows);
    n.yeniStok = s.newItems(carino, rows);
    n.kampanyali = s.campaignItems(carino, rows);
    n.duyuru = int(s.openingScreens(ScreenKind::Announcement, false).size());
    n.bakiye = s.openBalances(carino, rows);
    return n;
}

// The documents in publishing order: number, description, the file name the document is saved
// under (where the server keeps it is its own business) and, when asked for, its size.
void answerDocuments(Call& c, bool withSize) {
    static const std::vector<TableColumn> sized = [] {
        std::vector<TableColumn> v = documentColumns();
        v.push_back({"BOYUT", "int64"});
        return v;
    }();
    const std::vector<PublishedDocument> documents = c.storage().documents();
    JsonTableSink table(c.result());
    table.begin(withSize ? sized : documentColumns());
    for (const PublishedDocument& doc : documents) {
        const std::string aciklama = doc.aciklama.toStdString();
        const std::string adi = doc.dosyaAdi.toStdString();
        std::vector<Cell> cells = {integerCell(doc.sirano), textCell(aciklama), textCell(adi)};
        if (withSize)
            cells.push_back(integerCell(doc.boyut));
        table.row(cells);
    }
    table.end();
}

}  // namespace

void registerContentMethods(Dispatcher& d) {
    d.add("AcilisReklamAdet", [](Call& c) {
        c.result().Int(int(c.storage().openingScreens(ScreenKind::Advert, false).size()));
    });

    // The advert at a position counted from 0.
    d.add("AcilisREklamVer", [](Call& c) {
        const qint32 sira = c.integer("sira");
        const auto screen = c.storage().openingScreenAt(ScreenKind::Advert, sira);
        if (!screen) {
            const auto count = c.storage().openingScreens(ScreenKind::Advert, false).size();
            if (count == 0)
                throw RequestError(QStringLiteral("Yayında açılış reklamı yok"));
            throw RequestError(
                QStringLiteral("Açılış reklamının sırası 0 ile %1 arasında olmalı, %2 geldi")
                    .arg(count - 1)
                    .arg(sira));
        }
        int id = 1;
        screenRecord(*screen).writeJson(c.result(), id);
    });

    // Every announcement in its order; an empty list when there is none.
    d.add("AcilisEkranlarVer2", [](Call& c) {
        remote::TAcilisEkranlariki list;
        for (const OpeningScreen& s : c.storage().openingScreens(ScreenKind::Announcement, true))
            list.Ekranlar().push_back(screenRecord(s));
        int id = 1;
        list.writeJson(c.result(), id);
    });

    // The counts on the tabs of the login record's account.
    d.add("BalonGetir", [](Call& c) {
        const TabCounts n = tabCounts(c.storage(), recordAccount(c, "bil", "Sekme sayıları"));
        const std::vector<Cell> cells = {integerCell(n.sepet), integerCell(n.yeniStok),
                                         integerCell(n.kampanyali), integerCell(n.duyuru),
                                         realCell(n.bakiye)};
        JsonTableSink table(c.result());
        table.begin(tabCountColumns());
        table.row(cells);
        table.end();
    });

    d.add("DosyaListesi", [](Call& c) { answerDocuments(c, false); });

    // One document: its bytes, their number and the plain file name to save them under; for
    // a number that names no document, size 0, no name and no stream.
    d.add("BelgeIndir2", [](Call& c) {
        recordAccount(c, "bilgi", "Belge indirmek");
        answerDocument(c, "BelgeIndir2");
    });
    // The same for the session, without a login record.
    d.add("BelgeIndir", [](Call& c) { answerDocument(c, "BelgeIndir"); });

    // The documents as DosyaListesi lists them, with each file's size in bytes.
    d.add("DosyaListesi2", [](Call& c) { answerDocuments(c, true); });

    // The announcements of AcilisEkranlarVer2 in the list container of the mobile objects.
    d.add("AcilisEkranlarVer", [](Call& c) {
        remote::TAcilisEkranlar list;
        for (const OpeningScreen& s : c.storage().openingScreens(ScreenKind::Announcement, true))
            list.items().push_back(screenRecord(s));
        int id = 1;
        list.writeJson(c.result(), id);
    });
    // The same announcements as tables: with the screen's own field names and the picture as
    // text; in upper case without the pictures (DuyuruVer) and with them (DuyuruVer2).
    d.add("AcilisEkranlariVerData", [](Call& c) {
        static const std::vector<TableColumn> columns = {
            {"SiraNo", "int32"}, {"Resim", "text"}, {"Baslik", "text"}, {"Arama", "text"}};
        answerScreens(c, columns, true, true);
    });
    d.add("DuyuruVer", [](Call& c) {
        static const std::vector<TableColumn> columns = {
            {"SIRANO", "int32"}, {"BASLIK", "text"}, {"ARAMA", "text"}};
        answerScreens(c, columns, false, false);
    });
    d.add("DuyuruVer2", [](Call& c) {
        static const std::vector<TableColumn> columns = {
            {"SIRANO", "int32"}, {"BASLIK", "text"}, {"ARAMA", "text"}, {"RESIM", "text"}};
        answerScreens(c, columns, true, false);
    });

    // BalonGetir's counts of the account as out values, with the number of documents; the
    // open balances counted as lines. Answers 1.
    d.add("BalonGetir2", [](Call& c) {
        const TabCounts n = tabCounts(c.storage(), c.integer("carino"));
        c.setOut("sepet", qint64(n.sepet));
        c.setOut("yenistok", qint64(n.yeniStok));
        c.setOut("kampnayali", qint64(n.kampanyali));
        c.setOut("duyuru", qint64(n.duyuru));
        c.setOut("Bakiye", qint64(n.bakiye));
        c.setOut("dosya", qint64(c.storage().documents().size()));
        c.result().Int(1);
    });
}

}  // namespace kv::server
