/*
 * Validates and stores what dealers are shown: opening screens, which are announcements or opening
 * adverts kept in one acilis_ekranlari table and told apart by tur, and downloadable documents.
 * Inputs are checked first, with refuse() naming the problem in Turkish, and each write then runs
 * in one Transaction. Screens keep their display order in sira, which publishScreen shifts to make
 * room at a chosen position. Documents keep their details in belgeler and their bytes in files
 * under documentFolder's folder, named from the row number. A document's file is written before
 * its row is committed and is removed if that commit throws.
 */
#include "sqlite/ContentStore.h"

#include "storage/Refusal.h"

#include "core/Text.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QSaveFile>

#include "storage/StockSearch.h"

namespace kv::server {

namespace {

std::string u8(const QString& s) {
    return s.toStdString();
}
std::string stamp(const QDateTime& t) {
    return u8(t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
}

// The stored tur value of a kind; every kind other than Announcement maps to "reklam".
const char* tur(ScreenKind kind) {
    return kind == ScreenKind::Announcement ? "duyuru" : "reklam";
}
QString kindName(ScreenKind kind) {
    return kind == ScreenKind::Announcement ? QStringLiteral("duyuru")
                                            : QStringLiteral("açılış reklamı");
}

// A text that names something shown to dealers: not blank, no NUL, at most `max` characters.
void requireText(const QString& text, const QString& what, int max) {
    // The blank test trims the text, but the length test below counts the untrimmed text in
    // QString units.
    if (text.trimmed().isEmpty())
        refuse(QStringLiteral("%1 boş olamaz").arg(what));
    if (text.contains(QChar(0)))
        refuse(QStringLiteral("%1 NUL karakteri içeremez").arg(what));
    if (text.size() > max) {
        refuse(QStringLiteral("%1 en çok %2 karakter olabilir, %3 karakter geldi")
                   .arg(what)
                   .arg(max)
                   .arg(text.size()));
    }
}

// The one query of the screens of a kind in their order: the lists, their counts and the
// screen at a position all read it. The picture is read only when asked for (?2 = 1).
const char* const kScreensInOrder =
    "SELECT sirano, baslik, arama, CASE WHEN ?2 = 1 THEN resim END FROM acilis_ekranlari "
    "WHERE tur = ?1 ORDER BY sira, sirano";

// Column 3 is NULL when pictures were not asked for, and resim is then built from whatever getBlob
// returns for that NULL.
OpeningScreen screenOf(const Statement& st) {
    OpeningScreen s;
    s.sirano = int(st.getInt(0));
    s.baslik = q(st.getText(1));
    s.arama = q(st.getText(2));
    const std::string_view resim = st.getBlob(3);
    s.resim = QByteArray(resim.data(), qsizetype(resim.size()));
    return s;
}

}  // namespace

// Checks run from cheapest to dearest: empty, byte size, JPEG start and end bytes, header
// dimensions, then a full decode; an empty string means the picture passed.
QString screenPictureProblem(const QByteArray& jpeg) {
    if (jpeg.isEmpty())
        return QStringLiteral("Resim dosyası boş");
    if (jpeg.size() > kMaxScreenPictureBytes) {
        return QStringLiteral("Resim en çok 1 MB (%1 bayt) olabilir, %2 bayt geldi")
            .arg(kMaxScreenPictureBytes)
            .arg(jpeg.size());
    }
    if (!jpeg.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("Resim bir JPEG dosyası olmalı");
    // A file cut short still decodes (grey below the cut): it must end where JPEG ends.
    if (!jpeg.endsWith("\xFF\xD9"))
        return QStringLiteral("JPEG dosyası eksik ya da bozuk: dosyanın sonu yok");
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    // size() comes from the header, so an oversized picture is refused before the whole image is
    // decoded.
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid())
        return QStringLiteral("JPEG dosyası okunamadı");
    if (size.width() > kMaxScreenPictureSide || size.height() > kMaxScreenPictureSide) {
        return QStringLiteral("Resim en çok %1 × %1 piksel olabilir, %2 × %3 geldi")
            .arg(kMaxScreenPictureSide)
            .arg(size.width())
            .arg(size.height());
    }
    if (reader.read().isNull())
        return QStringLiteral("JPEG dosyası okunamadı: %1").arg(reader.errorString());
    return QString();
}

// Keeps the name usable as one plain file name inside the document folder. "rapor.pdf" passes;
// "a/b.pdf", "x..y", "liste." and "con.txt" are all refused.
QString documentNameProblem(const QString& name) {
    if (name.trimmed().isEmpty())
        return QStringLiteral("Dosya adı boş olamaz");
    if (name.size() > kMaxDocumentName) {
        return QStringLiteral("Dosya adı en çok %1 karakter olabilir, %2 karakter geldi")
            .arg(kMaxDocumentName)
            .arg(name.size());
    }
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QStringLiteral(".."))) {
        return QStringLiteral(
                   "Dosya adı bir klasör yolu olamaz (\"/\", \"\\\" ve \"..\" bulunamaz): %1")
            .arg(name);
    }
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QStringLiteral("Dosya adında denetim karakteri bulunamaz");
        if (QStringLiteral("<>:\"|?*").contains(c)) {
            return QStringLiteral("Dosya adında şu karakterler bulunamaz: < > : \" | ? * (%1)")
                .arg(name);
        }
    }
    if (name.startsWith(QLatin1Char(' ')) || name.endsWith(QLatin1Char(' ')) ||
        name.endsWith(QLatin1Char('.'))) {
        return QStringLiteral("Dosya adı boşlukla başlayamaz, boşluk ya da noktayla bitemez: %1")
            .arg(name);
    }
    // Names Windows keeps for its devices, with any extension.
    static const QRegularExpression reserved(
        QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])(\\..*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    if (reserved.match(name).hasMatch())
        return QStringLiteral("Dosya adı Windows'un ayırdığı bir ad olamaz: %1").arg(name);
    return QString();
}

QString documentFolder(const std::string& databasePath) {
    // The folder sits beside the database file; "kv.db", for example, gives "kv.db.belgeler".
    return QString::fromStdString(databasePath) + QStringLiteral(".belgeler");
}

std::vector<OpeningScreen> readOpeningScreens(Database& db, ScreenKind kind, bool withPictures) {
    Statement st = db.prepare(kScreensInOrder);
    st.bind(1, tur(kind)).bind(2, withPictures ? 1 : 0);
    std::vector<OpeningScreen> out;
    while (st.step())
        out.push_back(screenOf(st));
    return out;
}

// index counts from 0 and becomes the query's OFFSET; the picture is always read here.
std::optional<OpeningScreen> readOpeningScreenAt(Database& db, ScreenKind kind, int index) {
    if (index < 0)
        return std::nullopt;
    Statement st = db.prepare(std::string(kScreensInOrder) + " LIMIT 1 OFFSET ?3");
    st.bind(1, tur(kind)).bind(2, 1).bind(3, index);
    if (!st.step())
        return std::nullopt;
    return screenOf(st);
}

int publishScreen(Database& db, ScreenKind kind, const OpeningScreen& screen, int position,
                  const QDateTime& zaman) {
    requireText(screen.baslik, QStringLiteral("Başlık"), kMaxScreenTitle);
    // A term that is no marker is searched for as typed into the stock search.
    if (const QString problem = searchTextProblem(screen.arama); !problem.isEmpty())
        refuse(QStringLiteral("Arama: %1").arg(problem));
    if (const QString problem = screenPictureProblem(screen.resim); !problem.isEmpty())
        refuse(problem);

    Transaction t(db);
    const std::vector<OpeningScreen> now = readOpeningScreens(db, kind, false);
    const int count = int(now.size());
    // Positions 0 and count + 1 both append; 1..count insert before the screen now at that
    // position. With 3 screens, anything outside 0..4 is refused.
    if (position < 0 || position > count + 1) {
        refuse(
            QStringLiteral("Sıra 1 ile %1 arasında olmalı, %2 geldi").arg(count + 1).arg(position));
    }
    // Placed before the screen now at that position, which moves one down with those after it.
    std::int64_t sira = 1;
    // Appending takes one past the largest sira of this kind, or 1 when the kind has no screens.
    if (position == 0 || position == count + 1) {
        Statement last = db.prepare(
            "SELECT coalesce(max(sira), 0) + 1 FROM acilis_ekranlari "
            "WHERE tur = ?1");
        last.bind(1, tur(kind));
        last.step();
        sira = last.getInt(0);
    } else {
        // Inserting takes the target screen's sira and shifts every screen of this kind at or
        // after it down by one, so siras stay distinct even with gaps. With siras 1, 2, 5 and
        // position 3, the new screen gets 5 and the old one moves to 6.
        Statement at = db.prepare("SELECT sira FROM acilis_ekranlari WHERE sirano = ?1");
        at.bind(1, now[std::size_t(position - 1)].sirano);
        at.step();
        sira = at.getInt(0);
        db.prepare("UPDATE acilis_ekranlari SET sira = sira + 1 WHERE tur = ?1 AND sira >= ?2")
            .bind(1, tur(kind))
            .bind(2, sira)
            .run();
    }
    db.prepare(
          "INSERT INTO acilis_ekranlari (tur, sira, baslik, arama, resim, zaman) "
          "VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
        .bind(1, tur(kind))
        .bind(2, sira)
        .bind(3, u8(screen.baslik))
        .bind(4, u8(screen.arama))
        .bindBlob(5, std::string_view(screen.resim.constData(), std::size_t(screen.resim.size())))
        .bind(6, stamp(zaman))
        .run();
    const int sirano = int(db.lastInsertId());
    t.commit();
    return sirano;
}

void withdrawScreen(Database& db, ScreenKind kind, int sirano) {
    Transaction t(db);
    // Matches both sirano and tur, so a number belonging to the other kind is refused as missing.
    db.prepare("DELETE FROM acilis_ekranlari WHERE sirano = ?1 AND tur = ?2")
        .bind(1, sirano)
        .bind(2, tur(kind))
        .run();
    if (db.changes() == 0)
        refuse(QStringLiteral("%1 numaralı %2 yok").arg(sirano).arg(kindName(kind)));
    t.commit();
}

std::vector<PublishedDocument> readDocuments(Database& db) {
    Statement st =
        db.prepare("SELECT sirano, aciklama, dosya_adi, boyut FROM belgeler ORDER BY sirano");
    std::vector<PublishedDocument> out;
    while (st.step()) {
        out.push_back({int(st.getInt(0)), q(st.getText(1)), q(st.getText(2)), st.getInt(3)});
    }
    return out;
}

// A row whose file is missing still comes back, with empty bytes; a file that exists but cannot be
// opened or read raises StorageError.
std::optional<DocumentFile> readDocument(Database& db, const QString& folder, int sirano) {
    Statement st = db.prepare(
        "SELECT sirano, aciklama, dosya_adi, boyut, saklanan FROM belgeler WHERE sirano = ?1");
    st.bind(1, sirano);
    if (!st.step())
        return std::nullopt;
    DocumentFile d;
    d.info = {int(st.getInt(0)), q(st.getText(1)), q(st.getText(2)), st.getInt(3)};
    QFile file(QDir(folder).filePath(q(st.getText(4))));
    if (!file.exists())
        return d;
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        throw StorageError(
            StorageError::Kind::Other,
            "belge dosyası okunamadı: " + u8(file.fileName()) + ": " + u8(file.errorString()));
    }
    d.bytes = std::move(bytes);
    return d;
}

int publishDocument(Database& db, const QString& folder, const PublishedDocument& info,
                    const QByteArray& bytes, const QDateTime& zaman) {
    // Every input check, and the folder creation, comes before the transaction is opened.
    requireText(info.aciklama, QStringLiteral("Belge açıklaması"), kMaxDocumentDescription);
    if (const QString problem = documentNameProblem(info.dosyaAdi); !problem.isEmpty())
        refuse(problem);
    if (bytes.isEmpty())
        refuse(QStringLiteral("Belge dosyası boş"));
    if (bytes.size() > kMaxDocumentBytes) {
        refuse(QStringLiteral("Belge en çok 20 MB (%1 bayt) olabilir, %2 bayt geldi")
                   .arg(kMaxDocumentBytes)
                   .arg(bytes.size()));
    }
    if (!QDir().mkpath(folder))
        refuse(QStringLiteral("Belge klasörü oluşturulamadı: %1").arg(folder));

    Transaction t(db);
    // saklanan starts empty because the stored name needs the row number, which only this insert
    // yields.
    db.prepare(
          "INSERT INTO belgeler (aciklama, dosya_adi, saklanan, boyut, zaman) "
          "VALUES (?1, ?2, '', ?3, ?4)")
        .bind(1, u8(info.aciklama))
        .bind(2, u8(info.dosyaAdi))
        .bind(3, std::int64_t(bytes.size()))
        .bind(4, stamp(zaman))
        .run();
    const int sirano = int(db.lastInsertId());
    // The number keeps stored names apart; the file name is a checked plain name.
    const QString saklanan = QStringLiteral("%1-%2").arg(sirano).arg(info.dosyaAdi);
    db.prepare("UPDATE belgeler SET saklanan = ?1 WHERE sirano = ?2")
        .bind(1, u8(saklanan))
        .bind(2, sirano)
        .run();
    const QString path = QDir(folder).filePath(saklanan);
    // QSaveFile writes to a temporary file and replaces path only on commit(), so a failed write
    // leaves no partial file under the stored name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        refuse(QStringLiteral("Belge dosyası yazılamadı: %1: %2").arg(path, file.errorString()));
    // If the database commit throws, the file just written is removed, so no file remains without
    // its row.
    try {
        t.commit();
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    return sirano;
}

// The row is deleted and committed before the file is touched. The result is true when the file
// was removed or was already absent, and false when it is still there.
bool withdrawDocument(Database& db, const QString& folder, int sirano) {
    Transaction t(db);
    Statement st = db.prepare("SELECT saklanan FROM belgeler WHERE sirano = ?1");
    st.bind(1, sirano);
    if (!st.step())
        refuse(QStringLiteral("%1 numaralı belge yok").arg(sirano));
    const QString saklanan = q(st.getText(0));
    db.prepare("DELETE FROM belgeler WHERE sirano = ?1").bind(1, sirano).run();
    t.commit();
    const QString path = QDir(folder).filePath(saklanan);
    return QFile::remove(path) || !QFile::exists(path);
}

}  // namespace kv::server
