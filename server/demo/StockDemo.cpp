// The demo stock catalogue: parts of the usual groups for the cars on Turkish roads, with the
// distributor's codes, OEM and manufacturer numbers written the way each maker writes them.
#include <QString>
#include <QStringList>
#include <optional>
#include <random>

#include "demo/DemoData.h"
#include "sqlite/Sqlite.h"
#include "sqlite/StockStore.h"

namespace kv::server {

namespace {

// prefix starts each item's barkod. minPrice and maxPrice bound the list price in liras.
struct Group {
    const char* name;
    const char* prefix;
    std::vector<const char*> items;
    double minPrice, maxPrice;
};

// Each item draws a group with equal odds, then one of that group's names with equal odds.
const std::vector<Group> kGroups = {
    {"FREN SİSTEMİ",
     "FR",
     {"Fren balatası ön", "Fren balatası arka", "Fren diski ön havalı", "Fren diski arka",
      "Fren kaliperi ön sol", "ABS sensörü ön sağ", "El freni teli", "Fren hortumu ön"},
     120,
     3400},
    {"MOTOR",
     "MT",
     {"Triger seti", "Triger kayışı", "Silindir kapak contası", "Yağ pompası",
      "Piston segman takımı", "Devirdaim pompası", "Krank keçesi ön", "Motor takozu sağ"},
     90,
     9800},
    {"FİLTRE",
     "FL",
     {"Yağ filtresi", "Hava filtresi", "Polen filtresi karbonlu", "Yakıt filtresi mazot",
      "Şanzıman yağ filtresi"},
     35,
     950},
    {"SÜSPANSİYON",
     "SP",
     {"Amortisör ön sağ", "Amortisör arka", "Salıncak alt sol", "Rotil", "Z rot ön",
      "Helezon yay ön", "Rot başı sağ", "Aks körüğü"},
     80,
     4200},
    {"ELEKTRİK",
     "EL",
     {"Alternatör 90A", "Marş motoru", "Buji iridyum", "Ateşleme bobini", "Şarj kayışı",
      "Cam krikosu motoru sol", "Park sensörü"},
     45,
     7600},
    {"ŞANZIMAN",
     "SN",
     {"Debriyaj seti", "Debriyaj rulmanı", "Vites halatı", "Şanzıman yağ keçesi", "Volant dişlisi"},
     150,
     8900},
    {"SOĞUTMA",
     "SG",
     {"Radyatör", "Termostat", "Fan motoru", "Radyatör hortumu üst", "Klima kompresörü",
      "Genleşme kabı"},
     60,
     9500},
    {"AYDINLATMA",
     "AY",
     {"Far sol", "Stop lambası sağ", "Sis farı", "Ampul H7 12V 55W", "Sinyal lambası ön"},
     25,
     5200},
    {"KAPORTA",
     "KP",
     {"Ön tampon", "Yan ayna sağ", "Kaput menteşesi", "Çamurluk sol", "Kapı kolu dış"},
     70,
     4800},
};

const char* const kBrands[] = {"BOSCH", "VALEO", "SACHS", "MANN-FILTER", "FEBİ BİLSTEİN",
                               "TRW",   "GATES", "NGK",   "LEMFÖRDER",   "MAHLE",
                               "SKF",   "LUK",   "HELLA", "DELPHI",      "DENSO"};

// oemStyle selects the case of oemNumber used for the car's OEM numbers.
struct Car {
    const char* model;
    int oemStyle;  // how the car maker writes its part numbers
};
const Car kCars[] = {
    {"FIAT DOBLO 1.3 MJT", 0},      {"FIAT EGEA 1.4 FIRE", 0},  {"TOFAŞ ŞAHİN 1.6", 0},
    {"RENAULT CLIO IV 1.5 DCI", 1}, {"RENAULT MEGANE III", 1},  {"DACIA DUSTER 1.5 DCI", 1},
    {"VW PASSAT B8 2.0 TDI", 2},    {"VW GOLF VII 1.6 TDI", 2}, {"SKODA OCTAVIA III", 2},
    {"FORD TRANSIT CONNECT", 3},    {"FORD FOCUS III 1.6", 3},  {"TOYOTA COROLLA 1.6", 4},
    {"HYUNDAI I20 1.4", 4},         {"OPEL ASTRA J 1.6", 5},    {"PEUGEOT 301 1.6 HDI", 5},
};

// Every draw comes from one generator in call order. Adding, removing or moving a draw changes
// every later value for the same seed.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : g_(seed) {}
    // Both ends are included: in(1, 4) gives 1, 2, 3 or 4.
    int in(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g_); }
    // True for percent rolls out of 100, so chance(30) is true about three times in ten.
    bool chance(int percent) { return in(1, 100) <= percent; }
    // Leading zeros are kept, so digits(3) may give "007".
    QString digits(int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'0' + in(0, 9));
        return s;
    }
    QChar letter() { return QChar(u'A' + in(0, 25)); }

  private:
    std::mt19937_64 g_;
};

// Styles 0 to 4 each have their own layout, and any other style takes the dotted one. For example,
// style 0 gives "12 345 678", style 3 "1234567-K" and style 4 "12345-67890".
QString oemNumber(Rng& r, int style) {
    switch (style) {
        case 0:
            return QStringLiteral("%1 %2 %3").arg(r.digits(2), r.digits(3), r.digits(3));
        case 1:
            return QStringLiteral("%1 %2 %3").arg(r.digits(4), r.digits(3), r.digits(3));
        case 2:
            return QStringLiteral("%1%2%3 %4 %5 %6")
                .arg(r.digits(1), r.letter(), r.digits(1), r.digits(3), r.digits(3), r.letter());
        case 3:
            return QStringLiteral("%1-%2").arg(r.digits(7), r.letter());
        case 4:
            return QStringLiteral("%1-%2").arg(r.digits(5), r.digits(5));
        default:
            return QStringLiteral("%1.%2.%3").arg(r.digits(2), r.digits(2), r.digits(3));
    }
}

// Rounds to hundredths: 123.456 gives 123.46.
double money(double v) {
    return double(std::llround(v * 100)) / 100;
}

}  // namespace

void fillDemoStock(Database& db, std::uint64_t seed, int items) {
    // The seed is mixed with a fixed constant, so the catalogue's draws differ from those of other
    // fillers given the same seed.
    Rng r(seed ^ 0x5EEDu);
    Transaction t(db);
    // Parameters follow the column list, except that ?33 binds maliyet_para, which sits between
    // maliyet_kr and yeni. stokno fills both stokno and barkodno.
    Statement ins = db.prepare(R"sql(
INSERT INTO stoklar (stokno, barkod, barkodno, adi, digeradi, oem1, oem2, oem3, oem4, oemno,
  ureticikodu, finishkod, dpkod, pkod, birim, marka, model, anagrup, altgrup, ozelkod, kdv,
  listefiyat_kr, kampanyali, kampfiyat_kr, maliyet_kr, maliyet_para, yeni, kalan, alinansiparis, verilensiparis, durum,
  resim, kayit_tarihi)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20,
  ?21, ?22, ?23, ?24, ?25, ?33, ?26, ?27, ?28, ?29, ?30, ?31, ?32))sql");
    // Receives each item's codes and names after its row is inserted.
    StockIndexer index(db);
    for (int i = 0; i < items; ++i) {
        // Items are numbered from 100001, so item i has stokno 100001 + i.
        const qint64 stokno = 100001 + i;
        const Group& g = kGroups[std::size_t(r.in(0, int(kGroups.size()) - 1))];
        const Car& car = kCars[r.in(0, int(std::size(kCars)) - 1)];
        const QString brand = QString::fromUtf8(kBrands[r.in(0, int(std::size(kBrands)) - 1)]);
        const QString item =
            QString::fromUtf8(g.items[std::size_t(r.in(0, int(g.items.size()) - 1))]);
        const QString adi = item + QLatin1Char(' ') + QString::fromUtf8(car.model);
        // The group prefix followed by 10000 + i padded to six digits: FR with i = 5 gives
        // "FR-010005".
        const QString barkod = QStringLiteral("%1-%2")
                                   .arg(QLatin1String(g.prefix))
                                   .arg(10000 + i, 6, 10, QLatin1Char('0'));
        QString oem[4];
        // Each item gets one to four OEM numbers. Unused slots stay empty, are stored as NULL and
        // are left out of the index.
        const int oemCount = r.in(1, 4);
        for (int k = 0; k < oemCount; ++k)
            oem[k] = oemNumber(r, car.oemStyle);
        const QString uretici =
            QStringLiteral("%1 %2 %3 %4").arg(r.digits(1), r.digits(3), r.digits(3), r.digits(3));
        const QString finish = QStringLiteral("%1 %2").arg(r.digits(3), r.digits(4));
        const QString diger = r.chance(30) ? brand + QLatin1Char(' ') + item : QString();
        // Squaring the fraction puts most prices near the group's minimum. For FİLTRE (35 to 950),
        // a fraction of 0.5 gives 35 + 915 × 0.25 = 263.75.
        const double price =
            money(g.minPrice + (g.maxPrice - g.minPrice) * std::pow(r.in(0, 1000) / 1000.0, 2));
        const bool campaign = r.chance(5);
        // Campaign items are 8 to 30 per cent below the list price; other items get 0.
        const double campaignPrice = campaign ? money(price * (100 - r.in(8, 30)) / 100.0) : 0.0;
        // A campaign item's cost price in hundredths of its currency, and the currency.
        std::optional<std::int64_t> maliyet;
        const char* maliyetPara = "";
        if (campaign) {
            const int kind = r.in(0, 2);
            const double cost = price * 0.6;
            // The cost is 60 per cent of the price, divided by 1, 32.5 or 35.2 depending on the
            // kind, and kept in hundredths. For example, a price of 1000.00 at kind 1 gives 600 /
            // 32.5 = 18.46, stored as 1846.
            maliyet = std::llround(cost / (kind == 0 ? 1 : kind == 1 ? 32.5 : 35.2) * 100);
            maliyetPara = kind == 0 ? "TL" : kind == 1 ? "$" : "€";
        }
        const bool isNew = r.chance(3);
        const int durumRoll = r.in(1, 100);
        // Rolls of 1–70 give 1, 71–80 give 0, 81–86 give 3, 87–91 give 5, 92–96 give 2 and 97–100
        // give 4.
        const int durum = durumRoll <= 70   ? 1
                          : durumRoll <= 80 ? 0
                          : durumRoll <= 86 ? 3
                          : durumRoll <= 91 ? 5
                          : durumRoll <= 96 ? 2
                                            : 4;
        // Only items with durum 1 get a kalan, from 1 to 240.
        const double kalan = durum == 1 ? r.in(1, 240) : 0;
        // New items are dated October to December 2026 and the others 2018 to 2025. Days stop at
        // 28 so every month has them.
        const QString date = isNew ? QStringLiteral("2026-%1-%2")
                                         .arg(r.in(10, 12))
                                         .arg(r.in(1, 28), 2, 10, QLatin1Char('0'))
                                   : QStringLiteral("20%1-%2-%3")
                                         .arg(r.in(18, 25))
                                         .arg(r.in(1, 12), 2, 10, QLatin1Char('0'))
                                         .arg(r.in(1, 28), 2, 10, QLatin1Char('0'));

        const auto opt = [](const QString& s) { return s.toStdString(); };
        ins.bind(1, std::int64_t(stokno)).bind(2, opt(barkod)).bind(3, std::int64_t(stokno));
        ins.bind(4, opt(adi));
        // An empty diger is stored as NULL rather than an empty string.
        diger.isEmpty() ? ins.bindNull(5) : ins.bind(5, opt(diger));
        for (int k = 0; k < 4; ++k)
            oem[k].isEmpty() ? ins.bindNull(6 + k) : ins.bind(6 + k, opt(oem[k]));
        // oemno repeats the first OEM number, which is always set because every item has at least
        // one.
        ins.bind(10, opt(oem[0]));
        ins.bind(11, opt(uretici)).bind(12, opt(finish));
        // These draws happen at bind time, after all the ones above, so they are part of the
        // item's draw sequence too.
        ins.bind(13, opt(QStringLiteral("DP%1").arg(r.digits(4))))
            .bind(14, opt(QStringLiteral("P%1").arg(r.digits(3))));
        // birim is KUTU for items whose name starts with "Ampul" and ADET for all others.
        ins.bind(15, item.startsWith(QStringLiteral("Ampul")) ? "KUTU" : "ADET");
        ins.bind(16, opt(brand))
            .bind(17, car.model)
            .bind(18, g.name)
            .bind(19, opt(item.section(QLatin1Char(' '), 0, 1)));
        ins.bind(20, opt(QStringLiteral("Ö%1").arg(r.in(1, 9))));
        // Every item gets kdv 20.0, and the list price goes in as hundredths.
        ins.bind(21, 20.0)
            .bind(22, std::int64_t(std::llround(price * 100)))
            .bind(23, campaign ? 1 : 0);
        ins.bind(24, std::int64_t(std::llround(campaignPrice * 100)));
        // Items without a campaign get a NULL cost, and maliyet_para is then the empty string.
        maliyet ? ins.bind(25, *maliyet) : ins.bindNull(25);
        ins.bind(33, maliyetPara).bind(26, isNew ? 1 : 0).bind(27, kalan);
        // alinansiparis is 1 to 40 for about 15 per cent of items, and verilensiparis is 5 to 200
        // for about 20 per cent; the rest get 0.
        ins.bind(28, double(r.chance(15) ? r.in(1, 40) : 0))
            .bind(29, double(r.chance(20) ? r.in(5, 200) : 0));
        // resim is set for about one item in five.
        ins.bind(30, durum).bind(31, r.chance(20) ? 1 : 0).bind(32, opt(date));
        ins.run();
        ins.reset();

        // The index gets barkod, uretici, finish and every OEM number that is set as codes. As
        // names it gets adi, diger (which may be empty), the brand and the group name.
        QStringList codes{barkod, uretici, finish};
        for (const QString& o : oem) {
            if (!o.isEmpty())
                codes << o;
        }
        index.add(stokno, codes, {adi, diger, brand, QString::fromUtf8(g.name)});
    }
    // Items and their index entries are committed together.
    t.commit();
}

}  // namespace kv::server
