// Basket lines and orders the server does not take, through the real windows against the real
// server, made to refuse by real means: each refusal is said in one message and nothing the
// dealer typed or put into the basket is lost.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>

#include "basket/TONAYSIP.h"
#include "basket/TeslimKargo.h"
#include "platform/widgets/AmountEdit.h"
#include "platform/widgets/RadioGroup.h"
#include "support/WhenShown.h"

#include "BasketFixture.h"

using namespace kv;
using basket::Sepet;
using test::BasketTab;
using test::whenShown;

namespace {

// What the server holds in the basket, line by line.
QString basketOnServer(const test::TestServer& server) {
    return server.query(QStringLiteral(
        "SELECT stokno, miktar, birimfiyat_kr, indirim1_onbinde FROM sepet ORDER BY sirano"));
}

// Works on the account as its representative would in another window.
void inAnotherWindow(const test::TestServer& server,
                     const std::function<void(remote::TServerMethods1Client&)>& f) {
    remote::ServerConnection c;
    c.setHostName(server.host());
    c.setPort(QString::number(server.port()));
    test::signIn(c, test::kRep1Workstation);
    remote::TServerMethods1Client p(&c);
    f(p);
}

}  // namespace

// A line the server does not take leaves the stock item window open with what was typed and
// says why in one error box; the server's basket is as it was.
TEST_F(BasketTab, ALineTheServerRefusesKeepsItsWindowOpenAndSaysWhy) {
    enum class Flow { Add, Change };
    const QString notFound = QStringLiteral("Ürün ya da cari bulunamadı");
    const QString notTaken = QStringLiteral("Fiyat, indirim ya da miktar kabul edilmedi");
    struct Case {
        const char* what;
        int kind;
        Flow flow;
        // Run once the list (Add) or the basket (Change) is on screen, with the item's number.
        std::function<void(int stokno)> refuse;
        const char* price;     // typed by representatives, when given
        const char* discount;  // likewise
        QString message;
    };
    const Case cases[] = {
        {"an item gone from the catalogue", 0, Flow::Add,
         [&](int stokno) {
             server.exec(QStringLiteral("DELETE FROM stoklar WHERE stokno = %1").arg(stokno));
         },
         nullptr, nullptr, notFound},
        {"a representative's price ten times the item's",
         1,
         Flow::Add,
         {},
         "999.999,00",
         "0",
         notTaken},
        {"a discount of 100 %", 1, Flow::Change, {}, nullptr, "100", notTaken},
        {"a line deleted meanwhile in another window", 0, Flow::Change,
         [&](int) {
             inAnotherWindow(server, [](remote::TServerMethods1Client& p) {
                 auto kayit = std::make_unique<remote::TSonucBilgisi>();
                 kayit->setCARINO(test::kDealerAccount);
                 ASSERT_EQ(p.SepetHepsiniSil(std::move(kayit)), 1);
             });
         },
         nullptr, nullptr, notFound},
        {"the account closed meanwhile", 0, Flow::Add,
         [&](int) {
             int code = -1;
             server.admin({QStringLiteral("set-active"), QStringLiteral("--user"),
                           QStringLiteral("DEMO"), QStringLiteral("0")},
                          &code);
             ASSERT_EQ(code, 0);
         },
         nullptr, nullptr, QStringLiteral("Hesabınız kullanıma kapalı; lütfen firmamızla görüşün")},
    };
    watcher.setPress(QStringLiteral("Tamam"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.exec(QStringLiteral("DELETE FROM sepet"));
        auto w = window(c.kind);
        int stokno = 0;
        if (c.flow == Flow::Add) {
            search(*w, QStringLiteral("FREN"));
            ASSERT_GT(w->stokListesi->stok.rowCount(), 0);
            stokno = int(
                w->stokListesi->stok.toInt(0, w->stokListesi->stok.columnIndex(u"STOK_STOKNO")));
            reload(*w->sepet);  // loaded before, as by an earlier visit to the basket
        } else {
            stokno = item(7);
            addLine(stokno, 2, 100, 0);
            showBasket(*w);
            ASSERT_EQ(w->sepet->sepet.rowCount(), 1);
        }
        if (c.refuse)
            c.refuse(stokno);
        const QString before = basketOnServer(server);
        const int boxes = int(watcher.seen().size());
        const auto fill = [&](catalogue::Tstokayarinti* p) {
            retype(p->adet, QStringLiteral("3"));
            if (c.price)
                retype(p->birimfiyat, QString::fromUtf8(c.price));
            if (c.discount)
                retype(p->indoran, QString::fromUtf8(c.discount));
        };
        int left = 0;
        const auto whileOpen = [&](catalogue::Tstokayarinti* p) { left = p->adet->value(); };
        const bool stayed = c.flow == Flow::Add ? openAndTry(*w, 0, fill, whileOpen)
                                                : changeAndTry(*w, 0, fill, whileOpen);
        EXPECT_TRUE(stayed);
        EXPECT_EQ(left, 3) << "the quantity typed is still there";
        ASSERT_EQ(watcher.seen().size(), boxes + 1)
            << watcher.texts().mid(boxes).join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(watcher.seen().last().title, QStringLiteral("Hata"));
        EXPECT_EQ(watcher.seen().last().text, c.message);
        EXPECT_EQ(basketOnServer(server), before);
    }
}

// An order the server refuses (its lines were unselected in another window) and one sent while
// the server is down: one error box each, the basket and the note stay, and once the cause is
// gone the same "Gönder" sends them.
TEST_F(BasketTab, AnOrderThatDoesNotGoKeepsTheBasketAndTheNote) {
    const auto selectAll = [&](int secim) {
        const QStringList lines =
            server.query(QStringLiteral("SELECT sirano FROM sepet")).split(QLatin1Char('\n'));
        inAnotherWindow(server, [&](remote::TServerMethods1Client& p) {
            for (const QString& sirano : lines)
                p.SepetSecimGuncelle(sirano.toInt(), secim);
        });
    };
    struct Case {
        const char* what;
        std::function<void()> refuse;
        std::function<void()> mend;
        QString message;
    };
    const Case cases[] = {
        {"lines unselected in another window", [&] { selectAll(0); }, [&] { selectAll(1); },
         QStringLiteral("Sipariş Göndermede Hata")},
        {"the server down", [&] { ASSERT_EQ(server.stop(), 0); }, [&] { server.start(); },
         QStringLiteral(
             "Sipariş Göndermede Hata\nBağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!")},
    };
    watcher.setPress(QStringLiteral("Tamam"));
    const QString note = QStringLiteral("Öğlen teslim.\nArka kapı.");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.exec(QStringLiteral("DELETE FROM sepet"));
        auto w = window();
        addLine(item(0), 1, 10, 0);
        addLine(item(1), 2, 20, 0);
        showBasket(*w);
        Sepet& s = *w->sepet;
        ASSERT_EQ(s.sepet.rowCount(), 2);
        basket::TeslimKargo& tk = *s.teslimKargo;
        chooseCargoType(tk, 2);
        tk.kargocombo->setCurrentIndex(3);
        s.aciklamagir->setPlainText(note);
        const QString orders = server.query(QStringLiteral("SELECT count(*) FROM siparisler"));

        c.refuse();
        const int boxes = int(watcher.seen().size());
        whenShown<basket::TONAYSIP>([](basket::TONAYSIP* d) { d->evet->click(); });
        send(s);
        ASSERT_EQ(watcher.seen().size(), boxes + 1)
            << watcher.texts().mid(boxes).join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(watcher.seen().last().title, QStringLiteral("Hata"));
        EXPECT_EQ(watcher.seen().last().text, c.message);
        EXPECT_EQ(s.sepet.rowCount(), 2);
        EXPECT_EQ(caption(*w), QStringLiteral("2=Sepet"));
        EXPECT_EQ(s.aciklamagir->toPlainText(), note);
        EXPECT_EQ(server.query(QStringLiteral("SELECT count(*) FROM siparisler")), orders);
        EXPECT_EQ(server.query(QStringLiteral("SELECT count(*) FROM sepet")), QStringLiteral("2"));

        c.mend();
        whenShown<basket::TONAYSIP>([](basket::TONAYSIP* d) { d->evet->click(); });
        send(s);
        ASSERT_EQ(watcher.seen().size(), boxes + 2)
            << watcher.texts().mid(boxes).join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(watcher.seen().last().text, QStringLiteral("Siparişiniz Gönderildi !"));
        EXPECT_EQ(server.query(QStringLiteral(
                      "SELECT aciklama FROM siparisler ORDER BY sirano DESC LIMIT 1")),
                  note);
        EXPECT_EQ(server.query(QStringLiteral("SELECT count(*) FROM sepet")), QStringLiteral("0"));
        EXPECT_EQ(s.sepet.rowCount(), 0);
    }
}
