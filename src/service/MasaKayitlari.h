// Typed records of the representatives' desk: a customer as the customer lists give it, the
// counters of the state buttons, and a report request with the document the server answers.
// The customer names the wire columns it reads once (its Kolon and kColumns); its balance
// becomes whole kuruş here, once.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <array>

#include "money/Kurus.h"
#include "platform/MemTable.h"
#include "service/Kayitlar.h"

namespace kv::service {

// A customer of the desk's lists: its account, its card and its balance; the texts as the
// grid shows them.
struct Customer {
    struct Kolon {
        static constexpr QStringView CariNo = u"CARINO";
        static constexpr QStringView CariKod = u"CARIKOD";
        static constexpr QStringView CariAdi = u"CARIADI";
        static constexpr QStringView Saticisi = u"SATICISI";
        static constexpr QStringView TlBakiye = u"TLBAKIYE";  // the balance without its sign
        static constexpr QStringView Durum = u"DURUM";        // B debit, A credit, blank none
        static constexpr QStringView Yetkili = u"YETKILI";
        static constexpr QStringView OzelKod = u"OZELKOD";
        static constexpr QStringView AnaGrup = u"ANAGRUP";
        static constexpr QStringView AltGrup = u"ALTGRUP";
        static constexpr QStringView Adres1 = u"ADRES1";
        static constexpr QStringView Adres2 = u"ADRES2";
        static constexpr QStringView Ilce = u"ILCE";
        static constexpr QStringView Il = u"IL";
        static constexpr QStringView VergiDairesi = u"VERGIDAIRESI";
        static constexpr QStringView VergiNo = u"VERGINO";
        static constexpr QStringView Tel1 = u"TEL1";
        static constexpr QStringView Tel2 = u"TEL2";
        static constexpr QStringView Fax1 = u"FAX1";
        static constexpr QStringView Fax2 = u"FAX2";
        static constexpr QStringView Gsm = u"GSM";
        static constexpr QStringView Email = u"EMAIL";
        static constexpr QStringView Indirim = u"INDIRIM";
        static constexpr QStringView Vade = u"VADE";
    };
    static constexpr std::array<QStringView, 24> kColumns = {
        Kolon::CariNo,  Kolon::CariKod, Kolon::CariAdi, Kolon::Saticisi, Kolon::TlBakiye,
        Kolon::Durum,   Kolon::Yetkili, Kolon::OzelKod, Kolon::AnaGrup,  Kolon::AltGrup,
        Kolon::Adres1,  Kolon::Adres2,  Kolon::Ilce,    Kolon::Il,       Kolon::VergiDairesi,
        Kolon::VergiNo, Kolon::Tel1,    Kolon::Tel2,    Kolon::Fax1,     Kolon::Fax2,
        Kolon::Gsm,     Kolon::Email,   Kolon::Indirim, Kolon::Vade};

    int carino = 0;  // 0 (or empty): a row without an account
    QString cariKod;
    QString cariAdi;
    QString saticisi;
    money::Kurus bakiye;  // without its sign
    QString durum;
    QString yetkili;
    QString ozelKod;
    QString anaGrup;
    QString altGrup;
    QString adres1;
    QString adres2;
    QString ilce;
    QString il;
    QString vergiDairesi;
    QString vergiNo;
    QString tel1;
    QString tel2;
    QString fax1;
    QString fax2;
    QString gsm;
    QString email;
    QString indirim;
    QString vade;

    bool hesapli() const { return carino > 0; }

    static Customer oku(const platform::MemTable& t, int row);
    static void denetle(const platform::MemTable& t);
};

// The counters of the desk's state buttons: the customers with basket lines and the user's
// orders in each state.
struct DeskCounts {
    int sepet = 0;
    int alindi = 0;
    int onaylandi = 0;
    int goruldu = 0;
    int parcaliHazirlandi = 0;
    int hazirlandi = 0;
    int sevkEdildi = 0;
};

// One report of the desk: its number, the account (0: every customer the user may see), the
// representative text and its dates (a one-date report sends the first twice).
struct RaporIstegi {
    int raporno = 0;
    int carino = 0;
    QString saticiadi;
    QDate tarih1;
    QDate tarih2;
};

// A report's document as the server sent it and the size it announced for it.
struct RaporBelgesi {
    QByteArray belge;
    qint64 boyut = 0;
};

}  // namespace kv::service
