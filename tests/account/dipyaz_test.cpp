// The order information panel shared by the order detail and the open balances windows.
#include <gtest/gtest.h>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QWidget>

#include "account/DipYaz.h"

using namespace kv;
using account::SiparisBilgileri;

namespace {

// Builds a footer record whose fields are all fixed except the seller note, so each test varies
// only the note; SellerNoteBlock also overwrites bizimMesaj after the call.
service::OrderFooter dip(const QString& saticiNotu) {
    service::OrderFooter d;
    d.durumu = QStringLiteral("Sevk Edildi");
    d.teslimCinsi = QStringLiteral("Kargo ile");
    d.kargoCinsi = QStringLiteral("Alıcı Ödemeli");
    d.kargo = QStringLiteral("Yurtiçi Kargo");
    d.veren = QStringLiteral("DEMO");
    d.sizinMesaj = QStringLiteral("Acele lütfen");
    d.bizimMesaj = QStringLiteral("Yarın çıkar");
    d.saticiNotu = saticiNotu;
    return d;
}

// The widget is declared before the panel, so `w` exists when the constructor passes it and its
// horizontal layout to SiparisBilgileriKur, which returns the labels and memos that the tests read
// through `e`.
struct Panel {
    QWidget w;
    SiparisBilgileri e;
    Panel() {
        auto* h = new QHBoxLayout(&w);
        e = account::SiparisBilgileriKur(&w, h);
    }
};

TEST(DipYaz, FillsTheLabelsAndMemos) {
    Panel p;
    account::DipYaz(dip(QString()), p.e);
    EXPECT_EQ(p.e._sipdurun->text(), QStringLiteral("Sevk Edildi"));
    EXPECT_EQ(p.e._teslimcinsi->text(), QStringLiteral("Kargo ile"));
    EXPECT_EQ(p.e._kargocinsi->text(), QStringLiteral("Alıcı Ödemeli"));
    EXPECT_EQ(p.e._kargo->text(), QStringLiteral("Yurtiçi Kargo"));
    EXPECT_EQ(p.e._veren->text(), QStringLiteral("DEMO"));
    EXPECT_EQ(p.e._sizin->toPlainText(), QStringLiteral("Acele lütfen"));
    EXPECT_EQ(p.e._bizim->toPlainText(), QStringLiteral("Yarın çıkar"));
    EXPECT_TRUE(p.e._bizim->isReadOnly());
    // The memo is found by object name among w's children, so SiparisBilgileriKur must name it
    // "_sizin" and put it under `w`.
    EXPECT_EQ(p.w.findChild<QPlainTextEdit*>(QStringLiteral("_sizin")), p.e._sizin);
}

// With a message and a non-blank note, a dashed line and a "Satıcı Notu:" heading are added and
// the note keeps its spaces. With no message the block starts the memo with no leading newline. A
// blank or empty note leaves the message as it is.
TEST(DipYaz, SellerNoteBlock) {
    struct Case {
        QString bizim, not_, beklenen;
    };
    const Case cases[] = {
        {QStringLiteral("Yarın çıkar"), QStringLiteral(" Fiyat özel "),
         QStringLiteral("Yarın çıkar\n----------------------\nSatıcı Notu:\n Fiyat özel ")},
        {QString(), QStringLiteral("Not"),
         QStringLiteral("----------------------\nSatıcı Notu:\nNot")},
        {QStringLiteral("Yarın çıkar"), QStringLiteral("   "), QStringLiteral("Yarın çıkar")},
        {QStringLiteral("Yarın çıkar"), QString(), QStringLiteral("Yarın çıkar")},
    };
    for (const Case& c : cases) {
        Panel p;
        auto d = dip(c.not_);
        d.bizimMesaj = c.bizim;
        account::DipYaz(d, p.e);
        EXPECT_EQ(p.e._bizim->toPlainText(), c.beklenen) << c.not_.toStdString();
        // Filled again from the same record: the block is not added twice.
        account::DipYaz(d, p.e);
        EXPECT_EQ(p.e._bizim->toPlainText(), c.beklenen);
    }
}

TEST(DipYaz, SellerNoteOnlyForRepresentatives) {
    for (int tip : {0, 1, 2, 3, 4, 7}) {
        auto d = dip(QStringLiteral("Not"));
        d.saticiNotunuAyikla(tip);
        // Types 0, 3 and 4 have the seller note cleared by saticiNotunuAyikla, while 1, 2 and 7
        // keep it. The status field is unchanged in every case.
        const bool gorur = tip != 0 && tip != 3 && tip != 4;
        EXPECT_EQ(d.saticiNotu, gorur ? QStringLiteral("Not") : QString()) << tip;
        EXPECT_EQ(d.durumu, QStringLiteral("Sevk Edildi"));
    }
}

// The window takes the whole screen less 50 px on each side and 150 px in height. On a 1920×1080
// screen at the origin this gives left 50, width 1820 and height 930.
TEST(DipYaz, WindowSize) {
    QWidget w;
    account::DipPencereBoyutla(&w);
    const QRect ekran = w.screen()->geometry();
    EXPECT_EQ(w.geometry().left(), ekran.left() + 50);
    EXPECT_EQ(w.width(), ekran.width() - 100);
    EXPECT_EQ(w.height(), ekran.height() - 150);
}

}  // namespace
