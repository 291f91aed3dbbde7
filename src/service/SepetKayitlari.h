// Typed records of the basket's choice lists: the delivery modes and cargo types (an
// identifier and a name) and the cargo companies of one cargo type. Each names its wire
// columns once; a table that lacks one throws KolonEksik.
#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <vector>

#include "platform/MemTable.h"

namespace kv::service {

// A delivery mode (TeslimVer) or a cargo type (KargoVer).
struct DeliveryChoice {
    struct Kolon {
        static constexpr QStringView Id = u"ID";
        static constexpr QStringView Adi = u"ADI";
    };
    static constexpr std::array<QStringView, 2> kColumns = {Kolon::Id, Kolon::Adi};

    int id = 0;
    QString adi;

    // Every row of the table, in its order.
    static std::vector<DeliveryChoice> hepsi(const platform::MemTable& t, QStringView kayit);
};

// A cargo company of a cargo type (KargolarVer), with the note shown when it is chosen.
struct CargoCompany {
    struct Kolon {
        static constexpr QStringView Adi = u"ADI";
        static constexpr QStringView SiraNo = u"SIRANO";
        static constexpr QStringView Uyari = u"UYARI";
        static constexpr QStringView Tur = u"TUR";
    };
    static constexpr std::array<QStringView, 4> kColumns = {Kolon::Adi, Kolon::SiraNo, Kolon::Uyari,
                                                            Kolon::Tur};

    QString adi;
    int sirano = 0;
    QString uyari;
    int tur = 0;

    static std::vector<CargoCompany> hepsi(const platform::MemTable& t);
};

}  // namespace kv::service
