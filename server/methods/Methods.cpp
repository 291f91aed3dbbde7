#include "methods/Methods.h"

#include <algorithm>

#include "methods/BasketMethods.h"
#include "methods/ContentMethods.h"
#include "methods/CustomerMethods.h"
#include "methods/Dispatcher.h"
#include "methods/LedgerMethods.h"
#include "methods/OrderMethods.h"
#include "methods/PictureMethods.h"
#include "methods/ReportMethods.h"
#include "methods/SearchMethods.h"
#include "methods/TableWriter.h"
#include "methods/TextLimits.h"
#include "methods/VariantMethods.h"
#include "platform/PasswordHash.h"
#include "remote/baglantiu.h"
#include "remote/mobilstokunit.h"
#include "storage/Storage.h"

namespace kv::server {

namespace {

void writeText(remote::JsonWriter& w, const QString& s) {
    remote::detail::writeValue(w, s);
}

template <class R>
void writeRecord(Call& c, const R& r) {
    int id = 1;
    r.writeJson(c.result(), id);
}

// The request fields as named on the wire, for the outbox; each within the limit its
// declaration gives it (MethodDeclarations.cpp). A mail sent in a session also keeps who was
// signed in, whatever its fields say.
MailRow mailFrom(Call& c, const QString& tur, bool signedIn) {
    MailRow m;
    m.tur = tur;
    m.gonderen = signedIn ? c.user().sirano : 0;
    m.kimlik = c.text("idsi");
    m.baslik = c.text("baslik");
    for (std::size_t i = 0; i < c.spec().paramCount; ++i) {
        const std::string_view name = c.spec().params[i].name;
        const QString field = QString::fromUtf8(name.data(), qsizetype(name.size()));
        m.alanlar.emplace_back(field, c.text(name));
    }
    return m;
}

// A requested password is kept only as its hash: the administrator applies it with
// set-password --from-mail, and nobody reads it in the outbox. Hashing is work callers
// without a session can set off, so it waits for a place among the server's hashes (429
// when too many wait).
void hashRequestedPassword(Call& c, MailRow& m) {
    for (auto& [field, value] : m.alanlar) {
        if (field != QLatin1String("sifre") || value.isEmpty())
            continue;
        const HashGate::Slot slot = c.limits().hashing.enter();
        if (!slot) {
            throw AccessError(429, QStringLiteral("Sunucu şu anda çok sayıda istek işliyor; "
                                                  "lütfen biraz sonra yeniden deneyin"));
        }
        value = platform::hashPassword(value);
    }
}

// The texts of a login record that the session log keeps.
void requireLoggableRecord(const remote::TSonucBilgisi& b) {
    const std::pair<QString, const char*> fields[] = {
        {b.BILGISAYARID(), "İstasyon kimliği"},
        {b.BilgiSayarAdi(), "Bilgisayar adı"},
        {b.BilgisayarKullanici(), "Bilgisayar kullanıcısı"},
        {b.Icip(), "İç IP adresi"},
        {b.Disip(), "Dış IP adresi"}};
    for (const auto& [value, what] : fields)
        requireStorableText(value, QString::fromUtf8(what), kMaxSessionField);
}

// The login record of a workstation's user, as BuyukGetir answers it in the user's session;
// the password field stays empty.
remote::TSonucBilgisi loginRecord(const WorkstationAccount& a, const QString& kimlik) {
    remote::TSonucBilgisi b;
    b.setVarmi(true);
    b.setSirano(qint32(a.sirano));
    b.setADI(a.adi);
    b.setMusteriTipi(qint32(a.musteriTipi));
    b.setAKTIF(qint32(a.aktif));
    b.setKullanicimail(a.email);
    b.setCARINO(qint32(a.carino));
    b.setcarikod(a.carikod);
    b.setCariAdi(a.cariadi);
    b.setSaticiNo(qint32(a.saticiNo));
    b.setSaticiAdi(a.saticiAdi);
    b.setSaticiTelefon(a.saticiTelefon);
    b.setSaticiMail(a.saticiMail);
    b.setBILGISAYARID(kimlik);
    return b;
}

// The account card of a workstation's dealer, as MobilCariBilgisiGetir answers it.
remote::TMobilCariBilgisi accountCard(const WorkstationAccount& a, const QString& kimlik) {
    remote::TMobilCariBilgisi c;
    c.setBILGISAYARID(kimlik);
    c.setCARINO(qint32(a.carino));
    c.setCARIKOD(a.carikod);
    c.setCARIADI(a.cariadi);
    c.setADRES1(a.adres1);
    c.setADRES2(a.adres2);
    c.setILCE(a.ilce);
    c.setSEHIR(a.sehir);
    c.setULKE(a.ulke);
    c.setTEL1(a.tel1);
    c.setTEL2(a.tel2);
    c.setGSM(a.gsm);
    c.setFAX1(a.fax1);
    c.setFAX2(a.fax2);
    c.setVERGIDAIRESI(a.vergiDairesi);
    c.setVERGINO(a.vergiNo);
    c.setEMAIL(a.cariEmail);
    c.setYETKILI(a.yetkili);
    c.setAnaGrup(a.anaGrup);
    c.setAltGrup(a.altGrup);
    c.setOzelKod(a.ozelKod);
    c.setTLBORC(a.tlBorc);
    c.setTLALACAK(a.tlAlacak);
    c.setTLBAKIYE(a.tlBorc - a.tlAlacak);
    c.setKULLANICIADI(a.adi);  // the password field stays empty: no answer carries one
    c.setMAIL(a.email);
    c.setSATICIADI(a.saticiAdi);
    c.setSATICITELEFON(a.saticiTelefon);
    c.setSATICIMAIL(a.saticiMail);
    return c;
}

// A sign-in query or sign-off of the user in the record, for the session log.
SessionEvent sessionEvent(const remote::TSonucBilgisi& b, const QString& olay, const Call& c) {
    SessionEvent e;
    e.olay = olay;
    e.sirano = b.Sirano();
    e.carino = b.CARINO();
    e.kimlik = b.BILGISAYARID();
    e.bilgisayar = b.BilgiSayarAdi();
    e.kullanici = b.BilgisayarKullanici();
    e.icip = b.Icip();
    e.disip = b.Disip();
    e.adres = c.peer();
    return e;
}

}  // namespace

void registerMethods(Dispatcher& d, const MethodOptions& options) {
    const std::function<void()> mailStored = options.mailStored;
    // The two methods without storage answer on the transport's thread.
    d.add("EchoString", [](Call& c) { writeText(c.result(), c.text("Value")); });

    d.add("ReverseString", [](Call& c) {
        const QString s = c.text("Value");
        // By code points, so letters outside the basic plane stay whole.
        std::u32string u = s.toStdU32String();
        std::reverse(u.begin(), u.end());
        writeText(c.result(), QString::fromStdU32String(u));
    });

    // The lookup of a workstation's user. Before sign-in it answers only whether the
    // workstation is known and which client version the server expects; in a session of the
    // workstation's own user it answers the whole record (never a password or its hash).
    // Lookups of unknown workstations count as failed attempts of the caller's address.
    d.add("BuyukGetir", [](Call& c) {
        Storage& s = c.storage();
        const QString kimlik = c.text("idsi");
        CallerLimits& limits = c.limits();
        remote::TSonucBilgisi b;
        if (c.signedIn()) {
            c.take(limits.lookupsPerSession, c.token());
            const auto found = s.workstationAccount(kimlik);
            if (found && found->sirano == c.user().sirano) {
                b = loginRecord(*found, kimlik);
                s.logSession(sessionEvent(b, QStringLiteral("giris-sorgusu"), c));
            } else {
                b.setVarmi(found.has_value());
            }
        } else {
            c.take(limits.lookupsPerAddress, c.peer());
            const bool known = s.workstationAccount(kimlik).has_value();
            if (!known) {
                if (const auto wait = limits.failures.blocked(c.peer()))
                    throw AccessError(429, tooManyAttempts(*wait));
                limits.failures.failed(c.peer());
                logServerError("BuyukGetir", "bilinmeyen istasyon, adres " + c.peer());
            }
            b.setVarmi(known);  // every other field keeps its creation value
        }
        b.setVersion(s.expectedClientVersion());
        writeRecord(c, b);
    });

    d.add("CikisGonder", [](Call& c) {
        // The notice of a client that has no login record any more is still welcome; it is
        // logged for the session's user, whatever user the record names.
        if (auto b = c.record<remote::TSonucBilgisi>("bilgi")) {
            requireLoggableRecord(*b);
            b->setSirano(c.user().sirano);
            c.storage().logSession(sessionEvent(*b, QStringLiteral("cikis"), c));
        }
    });

    d.add("MobilCariBilgisiGetir", [](Call& c) {
        if (auto account = c.storage().workstationAccount(c.text("_idsi"))) {
            c.requireAccount(account->carino);
            writeRecord(c, accountCard(*account, c.text("_idsi")));
        } else {
            c.result().Null();
        }
    });

    // The new and campaign lists; their older names answer the same rows.
    for (const char* name : {"YenilerVer", "QuovYenilerVer"}) {
        d.add(name, [](Call& c) {
            JsonTableSink table(c.result());
            c.storage().newItems(c.integer("carino"), table);
        });
    }
    for (const char* name : {"KampanyaliVer", "QuovKampanyaliVer"}) {
        d.add(name, [](Call& c) {
            JsonTableSink table(c.result());
            c.storage().campaignItems(c.integer("cario"), table);
        });
    }

    // The account request of a workstation the server does not know: open to all.
    // Both are stored in the outbox (the answer means the mail is kept), then the delivery
    // is told there is work.
    d.add("MailGonserCari", [mailStored](Call& c) {
        MailRow m = mailFrom(c, QStringLiteral("istek"), false);
        // Anonymous mails are limited per address, per workstation named and in all;
        // over any limit nothing is stored.
        CallerLimits& limits = c.limits();
        c.take(limits.accountRequestsPerAddress, c.peer());
        c.take(limits.accountRequestsPerWorkstation, c.text("idsi").toStdString());
        c.take(limits.accountRequestsAll, std::string());
        hashRequestedPassword(c, m);
        c.storage().storeMail(m);
        if (mailStored)
            mailStored();
        c.result().Int(1);
    });

    // A user who forgot the password: the distributor is asked by mail to give a new one
    // (passwords are kept only as hashes). True when the mail is queued; `mailvarmi` 1 when
    // the user has an e-mail address to be answered at. Requests are limited per address and
    // per workstation, so that neither the distributor's mailbox nor the user's can be
    // flooded; an unknown workstation counts as a failed lookup of the address, a known one
    // never as a failed sign-in.
    d.add("SifremiUnuttum", [mailStored](Call& c) {
        const QString kimlik = c.text("idsi");
        CallerLimits& limits = c.limits();
        c.take(limits.forgottenPerAddress, c.peer());
        const auto account = c.storage().workstationAccount(kimlik);
        if (!account) {
            if (const auto wait = limits.failures.blocked(c.peer()))
                throw AccessError(429, tooManyAttempts(*wait));
            limits.failures.failed(c.peer());
            c.setOut("mailvarmi", qint64(0));
            c.result().Bool(false);
            return;
        }
        c.take(limits.forgottenPerWorkstation, kimlik.toStdString());
        MailRow m;
        m.tur = QStringLiteral("sifre");
        m.kimlik = kimlik;
        m.baslik = QStringLiteral("Şifre hatırlatma isteği: %1").arg(account->adi);
        m.alanlar = {{QStringLiteral("firmaadi"), account->cariadi},
                     {QStringLiteral("telefon"), account->tel1},
                     {QStringLiteral("kullaniciadi"), account->adi},
                     {QStringLiteral("mail"), account->email}};
        c.storage().storeMail(m);
        if (mailStored)
            mailStored();
        c.setOut("mailvarmi", qint64(account->email.trimmed().isEmpty() ? 0 : 1));
        c.result().Bool(true);
    });

    d.add("MailGonserCariNormal", [mailStored](Call& c) {
        MailRow m = mailFrom(c, QStringLiteral("mail"), true);
        c.take(c.limits().mailsPerSession, c.token());
        c.take(c.limits().mailsPerAddress, c.peer());
        hashRequestedPassword(c, m);
        c.storage().storeMail(m);
        if (mailStored)
            mailStored();
        c.result().Int(1);
    });

    // The news line as published, blank for none.
    d.add("KayanYaziGetir", [](Call& c) {
        const QByteArray text = c.storage().newsLine().toUtf8();
        c.result().String(text.constData(), rapidjson::SizeType(text.size()));
    });
    // The banner's GIF and its size; size 0 and no stream when none is published.
    d.add("BannerResimVer", [](Call& c) {
        const QByteArray gif = c.storage().bannerPicture();
        c.setOut("size", qint64(gif.size()));
        if (gif.isEmpty()) {
            c.result().Null();
            return;
        }
        c.resultStream(gif);
    });

    d.add("KurlariAl", [](Call& c) {
        // Without published rates the answer says so (0) and the rates stay neutral.
        const auto rates = c.storage().exchangeRates();
        c.setOut("usd", rates ? rates->usd : 1.0);
        c.setOut("eur", rates ? rates->eur : 1.0);
        c.result().Int(rates ? 1 : 0);
    });

    registerBasketMethods(d);
    registerOrderMethods(d);
    registerLedgerMethods(d);
    registerCustomerMethods(d);
    registerReportMethods(d);
    registerContentMethods(d);
    registerSearchMethods(d);
    registerVariantMethods(d, options.updateFile);
    registerPictureMethods(d);
}

}  // namespace kv::server
