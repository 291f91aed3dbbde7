// VAT over lines grouped by their own rate, and the totals panel's sums.
#include <gtest/gtest.h>
#include <vector>

#include "common/Tablolar.h"
#include "common/Vergi.h"

using namespace kv::common;

// The expected figures follow from taxing each rate's summed net once: "mixed rates" is (90,00 +
// 101,10) × 20 % = 38,22 plus 30,00 × 10 % = 3,00, giving 41,22; adding 0,99 at 1 % (0,0099→0,01)
// gives 41,23; two 0,25 lines at 18 % are 0,50 × 18 % = 0,09, where rounding each line would give
// 0,10.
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
    // EXPECT_DOUBLE_EQ allows only a few units in the last place, so the sum must come back
    // already rounded to the kuruş, as close to the decimal literal as a double gets.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(KdvToplami(c.lines), c.tax) << c.what;
}

// Both lines carry 18 %, so they form one group whose nets add back up to net; that group's VAT
// must equal the VAT of the flat 1,18 factor for every net from 0 up to 20 000,00, in steps of
// 3,73.
TEST(Vergi, EveryLineAtEighteenPercentGivesTheFlatFactor) {
    for (int kurus = 0; kurus <= 2000000; kurus += 373) {
        const double net = kurus / 100.0;
        const double flat = Yuvarla(net * 1.18) - net;
        const std::vector<KdvSatiri> lines{{Yuvarla(net / 4), 18}, {net - Yuvarla(net / 4), 18}};
        EXPECT_DOUBLE_EQ(KdvToplami(lines), Yuvarla(flat)) << net;
    }
}

// "two lines at 18 %": net 90,00 + 50,55 = 140,55, VAT 25,299→25,30, total 165,85; the second
// case's net is 221,10, its VAT 38,22 + 3,00 = 41,22 and its total 262,32.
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
