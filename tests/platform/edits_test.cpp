// The amount boxes and the upper-case boxes: what they read and write, under the Turkish
// locale that the test program pins.
#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QTest>
#include <optional>

#include "platform/widgets/AmountEdit.h"
#include "platform/widgets/UpperCaseEdit.h"

using kv::platform::AmountEdit;
using kv::platform::UpperCaseEdit;

namespace {

// Types each character as a key press carrying that text, as a keyboard layout with Turkish
// letters delivers it (the test library's key clicks know ASCII keys only).
void type(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

}  // namespace

TEST(AmountEdit, ReadsOnlyNumbersInTheBoxFormat) {
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    const char* const lira = ",0.00 TL;-,0.00 TL";
    const char* const brackets = "#,##0.00;(#,##0.00)";
    struct Case {
        const char* text;
        const char* picture;
        std::optional<double> value;
    } cases[] = {
        // Numbers as dealers type them.
        {"1.234,56", nullptr, 1234.56},
        {"1234,5", nullptr, 1234.5},
        {"12.5", nullptr, 12.5},  // a single dot before one or two digits is the decimal point
        {"12.50", nullptr, 12.5},
        {"1.250", nullptr, 1250.0},
        {"1.250.000", nullptr, 1250000.0},
        {" 283,11 ", nullptr, 283.11},
        {"-5,00", nullptr, -5.0},
        {"+7", nullptr, 7.0},
        {",5", nullptr, 0.5},
        {"0", nullptr, 0.0},
        {"12,50 TL", lira, 12.5},
        {"12,50", lira, 12.5},
        {"-5,00 TL", lira, -5.0},
        {"1.000 TL", lira, 1000.0},
        {"(5,00)", brackets, -5.0},
        // Typos and other text: not a number, never part of one.
        {"", nullptr, std::nullopt},
        {"abc", nullptr, std::nullopt},
        {"1o0", nullptr, std::nullopt},
        {"12abc5", nullptr, std::nullopt},
        {"1e5", nullptr, std::nullopt},
        {"1.2.3", nullptr, std::nullopt},
        {"1,2,3", nullptr, std::nullopt},
        {"12.34.5", nullptr, std::nullopt},
        {"1.23,4", nullptr, std::nullopt},  // a group of two
        {"1.2345", nullptr, std::nullopt},  // a group of four
        {"12.345,6.7", nullptr, std::nullopt},
        {"1 000", nullptr, std::nullopt},
        {"--5", nullptr, std::nullopt},
        {"-", nullptr, std::nullopt},
        {",", nullptr, std::nullopt},
        {"inf", nullptr, std::nullopt},
        {"12,50 TL", nullptr, std::nullopt},  // only the text the box's own picture writes
        {"5 USD", lira, std::nullopt},
        {"1o0 TL", lira, std::nullopt},
        {"TL", lira, std::nullopt},
    };
    for (const Case& c : cases) {
        const QString picture = c.picture ? QString::fromUtf8(c.picture) : QString();
        EXPECT_EQ(AmountEdit::parse(QString::fromUtf8(c.text), tr, picture), c.value)
            << '"' << c.text << "\" with " << (c.picture ? c.picture : "the default picture");
    }
}

TEST(AmountEdit, TheBoxReadsItsOwnPictureAndKeepsItsRange) {
    AmountEdit e;
    e.setText(QStringLiteral("1o0"));
    EXPECT_EQ(e.number(), std::nullopt);
    EXPECT_EQ(e.value(7.0), 7.0);
    e.setRange(0, 100);
    e.setText(QStringLiteral("150"));
    EXPECT_EQ(e.number(), 100.0);
    e.setPicture(QStringLiteral(",0.00 TL;-,0.00 TL"));
    e.setValue(1234.5);
    EXPECT_EQ(e.text(), QStringLiteral("1.234,50 TL"));
    EXPECT_EQ(e.number(), 100.0);  // read back, then kept within the range
    e.setRange(-1e9, 1e9);
    EXPECT_EQ(e.number(), 1234.5);
}

TEST(UpperCaseEdit, UpperCaseDoesNotFollowTheLocale) {
    ASSERT_EQ(QLocale().language(), QLocale::Turkish);
    struct Case {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"bayi1", "BAYI1"},       {"sifre1", "SIFRE1"},
        {"ısık", "ISIK"},         {"şahin", "ŞAHIN"},
        {"ğüöç", "ĞÜÖÇ"},         {"ŞĞÜÖÇ", "ŞĞÜÖÇ"},
        {"İstanbul", "İSTANBUL"}, {"fren balata i", "FREN BALATA I"},
        {"straße", "STRAßE"},  // one character stays one
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        EXPECT_EQ(kv::platform::typedUpperCase(typed), QString::fromUtf8(c.shown)) << c.typed;
        UpperCaseEdit e;
        e.show();
        type(&e, typed);
        EXPECT_EQ(e.text(), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_EQ(e.cursorPosition(), typed.size()) << c.typed;
    }
}

TEST(UpperCaseEdit, TypingInTheMiddleKeepsTheCursor) {
    UpperCaseEdit e;
    e.show();
    QTest::keyClicks(&e, QStringLiteral("bay1"));
    e.setCursorPosition(3);
    QTest::keyClicks(&e, QStringLiteral("i"));
    EXPECT_EQ(e.text(), QStringLiteral("BAYI1"));
    EXPECT_EQ(e.cursorPosition(), 4);
}
