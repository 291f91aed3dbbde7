// What is typed into an amount box (platform/widgets/AmountEdit::parse) and a cost price typed
// with its currency (money/ParaKurallari.h FiyatCevir), on any text.
//
// Input (libFuzzer's FuzzedDataProvider): the locale, the box's number picture (none, the
// program's two, or any picture), a value the box shows, the dollar and euro rates, and the
// rest as the typed text.
//
// Checked: a number read is finite; with the program's pictures, what the box shows for a
// number (and for any value) reads back as that value rounded to the picture's two decimals;
// a cost price reads the same with a comma or a dot for the decimal separator, without its
// blanks, with its sign turned over (negated), and whatever the rates of a currency it does
// not name; it is never beyond the largest amount.
#include <fuzzer/FuzzedDataProvider.h>
#include <QLocale>
#include <QString>
#include <cmath>
#include <cstdint>
#include <optional>

#include "FuzzCheck.h"
#include "money/Kurus.h"
#include "money/ParaKurallari.h"
#include "platform/NumberFormat.h"
#include "platform/widgets/AmountEdit.h"

using kv::money::FiyatCevir;
using kv::money::Kurus;
using kv::platform::AmountEdit;
using kv::platform::formatFloat;
using kv::platform::roundDecimal;

namespace {

QLocale locale(int i) {
    switch (i) {
        case 0:
            return QLocale(QLocale::Turkish, QLocale::Turkey);
        case 1:
            return QLocale::c();
        case 2:
            return QLocale(QLocale::English, QLocale::UnitedStates);
        case 3:
            return QLocale(QLocale::German, QLocale::Germany);
        default:
            return QLocale(QLocale::French, QLocale::France);  // groups with a narrow blank
    }
}

QString show(std::optional<double> v) {
    return v ? QString::number(*v, 'g', 17) : QStringLiteral("(sayı değil)");
}

QString show(std::optional<Kurus> v) {
    return v ? QString::number(v->kurus()) : QStringLiteral("(yok)");
}

// What the box shows for `v` reads back as `v` at two decimals.
void expectShownReadsBack(double v, const QLocale& loc, const QString& picture) {
    const QString shown = formatFloat(picture, v, loc);
    const std::optional<double> back = AmountEdit::parse(shown, loc, picture);
    const double want = roundDecimal(v, 2);
    KV_CHECK_MSG(back && *back == want, shown + QStringLiteral(" -> ") + show(back) +
                                            QStringLiteral(", beklenen ") + show(want));
}

struct Box {
    QLocale locale;
    int kind = 0;  // 0 no picture, 1 and 2 the program's pictures, 3 any picture
    QString picture;
    double shown = 0;  // a value the box shows
};

void checkAmountBox(const Box& box, const QString& text) {
    const std::optional<double> v = AmountEdit::parse(text, box.locale, box.picture);
    KV_CHECK(!v || std::isfinite(*v));
    if (box.kind == 1 || box.kind == 2) {
        if (v)
            expectShownReadsBack(*v, box.locale, box.picture);
        if (std::isfinite(box.shown))
            expectShownReadsBack(box.shown, box.locale, box.picture);
    } else if (v) {
        (void)formatFloat(box.picture, *v, box.locale);
    }
}

void checkCostPrice(const QString& text, double usd, double eur) {
    const std::optional<Kurus> k = FiyatCevir(text, usd, eur);
    if (k) {
        KV_CHECK(k->kurus() <= std::int64_t(kv::money::kEnBuyukTl) * 100);
        KV_CHECK(k->kurus() >= -std::int64_t(kv::money::kEnBuyukTl) * 100);
    }

    QString swapped = text;
    for (QChar& c : swapped) {
        if (c == u'.')
            c = u',';
        else if (c == u',')
            c = u'.';
    }
    KV_CHECK_MSG(FiyatCevir(swapped, usd, eur) == k, show(FiyatCevir(swapped, usd, eur)));
    QString unblanked = text;
    unblanked.remove(u' ').remove(QChar(0x00A0));
    KV_CHECK(FiyatCevir(unblanked, usd, eur) == k);
    if (!text.contains(u'-') && !text.contains(u'+')) {
        const std::optional<Kurus> negated = FiyatCevir(u'-' + text, usd, eur);
        KV_CHECK(negated.has_value() == k.has_value());
        KV_CHECK_MSG(!k || *negated == -*k, show(negated) + QStringLiteral(" / ") + show(k));
    }
    if (!text.contains(u'$') && !text.contains(QChar(0x20AC)))
        KV_CHECK(FiyatCevir(text, usd * 2, eur / 2) == k);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The choices are taken from the input's end, the texts from its start.
    FuzzedDataProvider in(data, size);
    Box box;
    box.locale = locale(in.ConsumeIntegralInRange(0, 4));
    box.kind = in.ConsumeIntegralInRange(0, 3);
    box.shown = in.ConsumeFloatingPoint<double>();
    const double usd = in.ConsumeFloatingPointInRange(0.0001, 100000.0);
    const double eur = in.ConsumeFloatingPointInRange(0.0001, 100000.0);
    box.picture = box.kind == 1   ? QStringLiteral("#,###,##0.00")
                  : box.kind == 2 ? QStringLiteral(",0.00 TL;-,0.00 TL")
                  : box.kind == 3 ? QString::fromUtf8(in.ConsumeRandomLengthString(16))
                                  : QString();
    const QString text = QString::fromUtf8(in.ConsumeRemainingBytesAsString());
    checkAmountBox(box, text);
    checkCostPrice(text, usd, eur);
    return 0;
}
