// The money rules: VAT over lines grouped by their own rate, the totals panel's sums, the
// price conversion with the day's rates, discounted and VAT-inclusive prices.
#include <gtest/gtest.h>
#include <QString>
#include <optional>
#include <vector>

#include "money/ParaKurallari.h"
#include "common/Tablolar.h"

using namespace kv::money;

TEST(Vergi, EachRateIsTaxedOnItsGroupsNet) {
    struct Case {
        const char* what;
        std::vector<KdvSatiri> lines;
        double tax;
    } cases[] = {
        {"no lines", {}, 0.0},
        {"one line at 18 %", {{140.55, 18}}, 25.30},
        {"every line at 20 %", {{90.00, 20}, {101.10, 20}}, 38.22},
        {"mixed rates", {{90.00, 20}, {101.10, 20}, {30.00, 10}}, 41.22},
        {"mixed rates in any order", {{30.00, 10}, {90.00, 20}, {0.99, 1}, {101.10, 20}}, 41.23},
        {"a zero rate", {{100.00, 0}, {10.00, 20}}, 2.00},
        {"half a kuruş rounds up", {{0.25, 18}}, 0.05},
        {"the group is rounded, not each line", {{0.25, 18}, {0.25, 18}}, 0.09},
        {"half a kuruş per rate", {{0.25, 18}, {0.25, 8}, {0.25, 18}}, 0.11},
        {"negative nets (returns)", {{-0.25, 18}}, -0.05},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(KdvToplami(c.lines), c.tax) << c.what;
}

TEST(Vergi, EveryLineAtEighteenPercentGivesTheFlatFactor) {
    for (int kurus = 0; kurus <= 2000000; kurus += 373) {
        const double net = kurus / 100.0;
        const double flat = Yuvarla(net * 1.18) - net;
        const std::vector<KdvSatiri> lines{{Yuvarla(net / 4), 18}, {net - Yuvarla(net / 4), 18}};
        EXPECT_DOUBLE_EQ(KdvToplami(lines), Yuvarla(flat)) << net;
    }
}

TEST(Vergi, TotalsOfTheLines) {
    struct Case {
        const char* what;
        std::vector<ToplamSatiri> lines;
        Toplamlar totals;
    } cases[] = {
        {"no lines", {}, {0, 0, 0, 0, 0}},
        {"two lines at 18 %",
         {{100.00, 10.00, 18}, {50.55, 0, 18}},
         {150.55, 10.00, 140.55, 25.30, 165.85}},
        {"at 20 % and 10 %",
         {{100.00, 10.00, 20}, {101.10, 0, 20}, {30.00, 0, 10}},
         {231.10, 10.00, 221.10, 41.22, 262.32}},
    };
    for (const Case& c : cases) {
        const Toplamlar t = ToplamlariHesapla(c.lines);
        EXPECT_DOUBLE_EQ(t.brut, c.totals.brut) << c.what;
        EXPECT_DOUBLE_EQ(t.indirim, c.totals.indirim) << c.what;
        EXPECT_DOUBLE_EQ(t.net, c.totals.net) << c.what;
        EXPECT_DOUBLE_EQ(t.vergi, c.totals.vergi) << c.what;
        EXPECT_DOUBLE_EQ(t.genel, c.totals.genel) << c.what;
    }
}

// A cost price with its currency, converted with the day's rates and its VAT taken out.
TEST(ParaKurallari, CostTextsConvert) {
    struct Case {
        const char* text;
        std::optional<double> amount;
    } cases[] = {{"12.50 $", 317.80}, {"12.50 €", 370.76}, {"$ 12.50 €", 370.76},
                 {"118 TL", 100.0},   {"118", 100.0},      {"abc", std::nullopt},
                 {"", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(FiyatCevir(QString::fromUtf8(c.text), 30.0, 35.0), c.amount) << c.text;
}

TEST(ParaKurallari, VatInclusivePriceIsRounded) {
    struct Case {
        double net, rate, gross;
    } cases[] = {{100.0, 18, 118.0}, {100.0, 20, 120.0}, {10.01, 18, 11.81},
                 {33.33, 20, 40.0},  {0.0, 18, 0.0},     {12.5, 0, 12.5}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(KdvDahil(c.net, c.rate), c.gross) << c.net << " at " << c.rate;
}

TEST(ParaKurallari, StockWindowDiscountIsRoundedAndIgnoresRests) {
    struct Case {
        double price, rate, net;
    } cases[] = {{100.0, 12.5, 87.5},  {99.99, 10, 99.99 - 10.0}, {10.0, 33.333, 10.0 - 3.33},
                 {50.0, 0.0001, 50.0}, {50.0, 0, 50.0},           {50.0, -5, 50.0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(IndirimliFiyat(c.price, c.rate), c.net) << c.price << " less " << c.rate;
}

TEST(ParaKurallari, PriceChangeFiguresAreNotRounded) {
    struct Case {
        double price, discount, vat, net, gross;
    } cases[] = {
        {100.0, 10, 18, 90.0, 106.2},
        {10.0, 33.333, 18, 10.0 - 33.333 * 10.0 / 100, (10.0 - 33.333 * 10.0 / 100) * 1.18},
        {80.0, 0, 20, 80.0, 96.0},
        {80.0, -3, 20, 80.0, 96.0}};
    for (const Case& c : cases) {
        const FiyatDegisimi d = FiyatDegisimiHesapla(c.price, c.discount, c.vat);
        EXPECT_DOUBLE_EQ(d.net, c.net) << c.price << " less " << c.discount;
        EXPECT_DOUBLE_EQ(d.kdvDahil, c.gross) << c.price << " less " << c.discount;
    }
    EXPECT_DOUBLE_EQ(kVarsayilanKdvOrani, 18.0);
}
