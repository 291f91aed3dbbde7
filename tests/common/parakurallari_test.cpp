// The money rules in whole kuruş: the edge conversions, the line rule, the sums, the price
// conversion with the day's rates and the price-change dialog's figures. Every expected value
// is worked out by hand in the comment beside it.
#include <gtest/gtest.h>
#include <QString>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "money/Kurus.h"
#include "money/ParaKurallari.h"

using namespace kv::money;

namespace {
Kurus kr(std::int64_t k) {
    return Kurus::ile(k);
}
}  // namespace

TEST(Kurus, EdgeConversionsRoundHalvesAwayFromZero) {
    struct Case {
        double tl;
        std::optional<std::int64_t> kurus;
    } cases[] = {
        {12.34, 1234},
        {0.285, 29},    // 0,285 is 0,28499999... as a double: still half a kuruş up
        {-0.285, -29},  // away from zero
        {2.675, 268},   // 2,67499999... as a double
        {0.004999, 0},  // below half a kuruş
        {1234567.891, 123456789},
        {90.0, 9000},
        {324.004, 32400},
        {0.005, 1},
        {-10.555, -1056},
        {25.299999, 2530},
        {99999999.995, 10000000000},
        {0.0, 0},
        {1e13, std::nullopt},  // beyond a trillion lira
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<Kurus> k = Kurus::tl(c.tl);
        ASSERT_EQ(k.has_value(), c.kurus.has_value()) << c.tl;
        if (k)
            EXPECT_EQ(k->kurus(), *c.kurus) << c.tl;
    }
    EXPECT_EQ(Kurus::tlYaDaSifir(std::nan("")), Kurus());
    EXPECT_EQ(kr(123456).yazi(), QStringLiteral("1234,56"));
    EXPECT_EQ(kr(-5).yazi(), QStringLiteral("-0,05"));
    EXPECT_EQ(kr(7).yazi(QLatin1Char('.')), QStringLiteral("0.07"));
    EXPECT_EQ(Oran::yuzde(12.5).onbinde, 1250);
    EXPECT_EQ(Oran::yuzde(99.995).onbinde, 10000);  // a half of a hundredth goes up
    EXPECT_EQ(Oran::yuzde(33.333).onbinde, 3333);
    EXPECT_EQ(Miktar::adet(2.5).yuzde, 250);
    EXPECT_EQ(Miktar::adet(0.29).yuzde, 29);  // 0,28999999... as a double
}

// The line rule where the old rules (the VAT-inclusive unit price times the quantity in the
// stock item window; the gross amount less the discount of the gross on the server) gave
// figures that did not agree with each other.
TEST(Kurus, TheLineRule) {
    struct Case {
        const char* what;
        double miktar;
        std::int64_t fiyat;
        int indirim, kdv;  // hundredths of a percent
        // tutar, indirimTutar, netBirimFiyat, netTutar, vergiTutari, kdvliTutar
        std::int64_t beklenen[6];
    } cases[] = {
        // net unit 280,52 − 35,065→35,07 = 245,45; net 10 × 245,45 = 2 454,50 (the gross less
        // the gross's discount gave 2 805,20 − 350,65 = 2 454,55); gross 2 805,20; discount
        // 2 805,20 − 2 454,50 = 350,70; VAT 490,90; with VAT 2 945,40 (the basket showed
        // 2 945,46 for the 2 945,40 the item window said)
        {"a discount on ten pieces",
         10,
         28052,
         1250,
         2000,
         {280520, 35070, 24545, 245450, 49090, 294540}},
        // 786,06 − 98,2575→98,26 = 687,80; VAT 137,56; with VAT 825,36
        {"one piece at 12,5 %", 1, 78606, 1250, 2000, {78606, 9826, 68780, 68780, 13756, 82536}},
        // 100,02 − 10,002→10,00 = 90,02 (never 90,01); 3 × 90,02 = 270,06; VAT 27,006→27,01
        {"the net unit price is not rounded down",
         3,
         10002,
         1000,
         1000,
         {30006, 3000, 9002, 27006, 2701, 29707}},
        // 2,5 × 19,99 = 49,975→49,98; VAT 18 % 8,9964→9,00
        {"half a kuruş of the amount goes up",
         2.5,
         1999,
         0,
         1800,
         {4998, 0, 1999, 4998, 900, 5898}},
        // 0,25 × 18 % = 0,045→0,05
        {"half a kuruş of VAT goes up", 1, 25, 0, 1800, {25, 0, 25, 25, 5, 30}},
        // 10,00 − 3,333→3,33 = 6,67; 7 × 6,67 = 46,69; VAT 8 % 3,7352→3,74
        {"a rate to the hundredth", 7, 1000, 3333, 800, {7000, 2331, 667, 4669, 374, 5043}},
        {"a negative discount is none", 2, 5000, -500, 2000, {10000, 0, 5000, 10000, 2000, 12000}},
        {"a zero price", 4, 0, 1000, 2000, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const SatirTutarlari s =
            SatirHesapla(Miktar::adet(c.miktar), kr(c.fiyat), Oran{c.indirim}, Oran{c.kdv});
        const Kurus got[] = {s.tutar,    s.indirimTutar, s.netBirimFiyat,
                             s.netTutar, s.vergiTutari,  s.kdvliTutar};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(got[i].kurus(), c.beklenen[i]) << c.what << " figure " << i;
    }
}

// The VAT of several lines is the sum of the lines' VAT: the invoice's rule. The old client
// rule taxed each rate's summed net and disagreed with the server on these.
TEST(Kurus, TotalsAreTheSumsOfTheLines) {
    const auto satir = [](double miktar, std::int64_t fiyat, int kdv) {
        const SatirTutarlari s = SatirHesapla(Miktar::adet(miktar), kr(fiyat), Oran{}, Oran{kdv});
        return ToplamSatiri{s.tutar, s.indirimTutar, s.vergiTutari};
    };
    struct Case {
        const char* what;
        std::vector<ToplamSatiri> lines;
        std::int64_t brut, indirim, net, vergi, genel;
    } cases[] = {
        {"no lines", {}, 0, 0, 0, 0, 0},
        // each 12,34 × 20 % = 2,468→2,47; three of them 7,41 (the old group rule: 7,40)
        {"three lines of 12,34 at 20 %",
         {satir(1, 1234, 2000), satir(1, 1234, 2000), satir(1, 1234, 2000)},
         3702,
         0,
         3702,
         741,
         4443},
        // each 10,03 × 20 % = 2,006→2,01: VAT 4,02, total 24,08 (the old: 4,01 and 24,07)
        {"two lines of 10,03 at 20 %",
         {satir(1, 1003, 2000), satir(1, 1003, 2000)},
         2006,
         0,
         2006,
         402,
         2408},
        // 100,00 less 10,00 at 20 %: VAT 18,00; 30,00 at 10 %: 3,00
        {"mixed rates",
         {{kr(10000), kr(1000), kr(1800)}, {kr(3000), kr(0), kr(300)}},
         13000,
         1000,
         12000,
         2100,
         14100},
        // a return: −0,25 at 18 % is −0,045→−0,05
        {"a negative line", {{kr(-25), kr(0), Pay(kr(-25), Oran{1800})}}, -25, 0, -25, -5, -30},
    };
    for (const Case& c : cases) {
        const Toplamlar t = Topla(c.lines);
        EXPECT_EQ(t.brut.kurus(), c.brut) << c.what;
        EXPECT_EQ(t.indirim.kurus(), c.indirim) << c.what;
        EXPECT_EQ(t.net.kurus(), c.net) << c.what;
        EXPECT_EQ(t.vergi.kurus(), c.vergi) << c.what;
        EXPECT_EQ(t.genel.kurus(), c.genel) << c.what;
    }
}

// A cost price with its currency, converted with the day's rates and the flat 18 % VAT taken
// out, rounded once.
TEST(ParaKurallari, CostTextsConvert) {
    struct Case {
        const char* text;
        double usd, eur;
        std::optional<std::int64_t> kurus;
    } cases[] = {
        {"12.50 $", 30, 35, 31780},    // 375 ÷ 1,18 = 317,796...
        {"12,50 $", 30, 35, 31780},    // a comma reads as the decimal separator too
        {"12.50 €", 30, 35, 37076},    // 437,5 ÷ 1,18 = 370,762...
        {"$ 12.50 €", 30, 35, 37076},  // the euro wins
        {"118 TL", 30, 35, 10000},     // 118 ÷ 1,18 = 100
        {"118", 30, 35, 10000},
        {"10 $", 32.1543, 35, 27249},  // 321,543 ÷ 1,18 = 272,494...
        {"0.0059 TL", 1, 1, 1},        // 0,005 exactly: half a kuruş up (a double gives 0)
        {"1.250,00 TL", 30, 35, std::nullopt},  // two separators: not a number
        {"abc", 30, 35, std::nullopt},
        {"", 30, 35, std::nullopt},
        {"12.50 $", 0, 35, std::nullopt},  // no dollar rate
    };
    for (const Case& c : cases) {
        const std::optional<Kurus> k = FiyatCevir(QString::fromUtf8(c.text), c.usd, c.eur);
        ASSERT_EQ(k.has_value(), c.kurus.has_value()) << c.text;
        if (k)
            EXPECT_EQ(k->kurus(), *c.kurus) << c.text;
    }
}

TEST(ParaKurallari, PriceChangeFiguresFollowTheLineRule) {
    struct Case {
        std::int64_t fiyat;
        double iskonto;
        int kdv;
        std::int64_t net, kdvDahil;
    } cases[] = {
        {10000, 10, 1800, 9000, 10620},  // 90,00 + 16,20
        {1000, 33.333, 1800, 667, 787},  // 10,00 − 3,33; 6,67 + 1,2006→1,20
        {8000, 0, 2000, 8000, 9600},
        {8000, -3, 2000, 8000, 9600},  // a negative rate is no discount
    };
    for (const Case& c : cases) {
        const FiyatDegisimi d =
            FiyatDegisimiHesapla(kr(c.fiyat), Oran::yuzde(c.iskonto), Oran{c.kdv});
        EXPECT_EQ(d.net.kurus(), c.net) << c.fiyat << " less " << c.iskonto;
        EXPECT_EQ(d.kdvDahil.kurus(), c.kdvDahil) << c.fiyat << " less " << c.iskonto;
    }
    EXPECT_EQ(kVarsayilanKdvOrani.onbinde, 1800);
}
