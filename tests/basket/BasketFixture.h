// The basket tests' window: a main window signed in for the demo dealer's account (as the
// dealer or as its representative), with the helpers that put lines into the basket and open
// the stock item window, and the message boxes answered.
#pragma once

#include <gtest/gtest.h>
#include <QAbstractSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/SepetIslemleri.h"
#include "app/TForm1.h"
#include "basket/Sepet.h"
#include "basket/TeslimKargo.h"
#include "catalogue/StokListesi.h"
#include "catalogue/Tstokayarinti.h"
#include "platform/widgets/CountBadgeTabBar.h"
#include "platform/widgets/RadioGroup.h"
#include "remote/TServerMethods1Client.h"
#include "support/DialogWatcher.h"
#include "support/SignIn.h"
#include "support/TestServer.h"

namespace kv::test {

using basket::Sepet;

class BasketTab : public test::ServerTest {
  protected:
    std::unique_ptr<app::TForm1> window(int kind = 0) {
        auto w = std::make_unique<app::TForm1>();
        w->bagc().setHostName(server.host());
        w->bagc().setPort(QString::number(server.port()));
        test::signIn(w->bagc(), test::dealerAccountWorkstation(kind));
        w->sbilgi().setCARINO(test::kDealerAccount);
        w->sbilgi().setSirano(
            server.query(QStringLiteral("SELECT sirano FROM kullanicilar WHERE adi='DEMO'"))
                .toInt());
        w->sbilgi().setADI(QStringLiteral("DEMO"));
        w->sbilgi().setCariAdi(QStringLiteral("Demo Otomotiv Ltd. Şti."));
        w->sbilgi().setMusteriTipi(kind);
        w->KullaniciTipiUygula();
        w->resize(1344, 800);
        w->show();
        return w;
    }
    // Adds a line straight through the server, as the account's representative would in
    // another window: with the price and discount given (the VAT rate is the item's).
    void addLine(int stokno, double miktar, double fiyat, double indirim, int kdv = 20) {
        remote::ServerConnection c;
        c.setHostName(server.host());
        c.setPort(QString::number(server.port()));
        test::signIn(c, test::kRep1Workstation);
        remote::TServerMethods1Client p(&c);
        auto kayit = std::make_unique<remote::TSonucBilgisi>();
        kayit->setCARINO(1001);
        ASSERT_EQ(p.SepetEkle(std::move(kayit), 1001, stokno, QStringLiteral("B%1").arg(stokno),
                              QStringLiteral("Parça"), miktar, kdv, fiyat, indirim, 0, 0),
                  1);
    }
    int item(int n) const {
        return server
            .query(QStringLiteral("SELECT stokno FROM stoklar ORDER BY stokno LIMIT 1 OFFSET %1")
                       .arg(n))
            .toInt();
    }
    // Runs `act` and the event loop until `signal` of `sender` has come.
    template <class Sender, class Signal>
    static bool until(Sender* sender, Signal signal, const std::function<void()>& act) {
        bool done = false;
        auto c = QObject::connect(sender, signal, [&] { done = true; });
        act();
        const bool ok = QTest::qWaitFor([&] { return done; }, 30000);
        QObject::disconnect(c);
        return ok;
    }
    // The basket tab brought to the front, its basket and lists loaded in the background.
    static void showBasket(app::TForm1& w) {
        ASSERT_TRUE(
            until(w.sepet, &Sepet::yuklendi, [&] { w.sPageControl1->setCurrentWidget(w.ssepet); }));
    }
    static void reload(Sepet& s) {
        ASSERT_TRUE(until(&s, &Sepet::yuklendi, [&] { s.SepetYenile(); }));
    }
    // A click on the cargo type of the radio group's position, its companies read.
    static void chooseCargoType(basket::TeslimKargo& tk, int at) {
        ASSERT_TRUE(until(&tk, &basket::TeslimKargo::kargolarYuklendi,
                          [&] { tk.boxkargo->findChildren<QAbstractButton*>().at(at)->click(); }));
    }
    // "Gönder" pressed for an order that is confirmed: until its answer has been told.
    static void send(Sepet& s) {
        ASSERT_TRUE(until(&s, &Sepet::gonderimBitti, [&] { s.Button1->click(); }));
    }
    static QString caption(app::TForm1& w) {
        return w.sPageControl1->tabText(w.sPageControl1->indexOf(w.ssepet));
    }
    static QString totals(Sepet& s) {
        return QStringList{s.aratoplaml->text(), s.indiriml->text(), s.nettutarl->text(),
                           s.vergil->text(), s.geneltoplaml->text()}
            .join(QLatin1Char(' '));
    }
    void search(app::TForm1& w, const QString& text) {
        bool done = false;
        QObject::connect(w.stokListesi, &catalogue::StokListesi::aramaBitti, [&] { done = true; });
        w.araedit->setText(text);
        w.stokListesi->AramaBaslat();
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
    }
    // Opens the stock list's row through the popup entry; `fill` works in the window, which
    // is then confirmed.
    void openAndConfirm(app::TForm1& w, int row,
                        std::function<void(catalogue::Tstokayarinti*)> fill) {
        auto* g = w.stokListesi->cxGrid1DBTableView1;
        g->setCurrentIndex(
            g->model()->index(row, g->gridModel()->columnOf(QStringLiteral("BARKOD"))));
        auto c = QObject::connect(w.sepetIslemleri, &app::SepetIslemleri::pencereAcildi,
                                  [fill](catalogue::Tstokayarinti* p) {
                                      QTimer::singleShot(0, p, [p, fill] {
                                          fill(p);
                                          p->ParcaliTus1->click();
                                      });
                                  });
        bool over = false;
        auto e = QObject::connect(w.sepetIslemleri, &app::SepetIslemleri::islemBitti,
                                  [&] { over = true; });
        w.stokListesi->S1->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return over; }, 30000));
        QObject::disconnect(c);
        QObject::disconnect(e);
    }

    // Opens the stock list's row, lets `fill` work in the window and presses "Sipariş ekle";
    // when the window is still open after that, runs `open` in it and presses "Vazgeç".
    // Tells whether it stayed open.
    bool openAndTry(app::TForm1& w, int row, std::function<void(catalogue::Tstokayarinti*)> fill,
                    std::function<void(catalogue::Tstokayarinti*)> open = {}) {
        auto* g = w.stokListesi->cxGrid1DBTableView1;
        g->setCurrentIndex(
            g->model()->index(row, g->gridModel()->columnOf(QStringLiteral("BARKOD"))));
        return tryInWindow(
            w, [&] { w.stokListesi->S1->trigger(); }, std::move(fill), std::move(open));
    }
    // The same for the basket line in the table row: "Satır Değiştir" opens the window.
    bool changeAndTry(app::TForm1& w, int row, std::function<void(catalogue::Tstokayarinti*)> fill,
                      std::function<void(catalogue::Tstokayarinti*)> open = {}) {
        Sepet& s = *w.sepet;
        s.cxGrid3DBTableView1->setCurrentTableRow(row);
        return tryInWindow(
            w, [&] { s.satirDegistirMenu->trigger(); }, std::move(fill), std::move(open));
    }
    // `opener` opens the stock item window; then as above.
    bool tryInWindow(app::TForm1& w, const std::function<void()>& opener,
                     std::function<void(catalogue::Tstokayarinti*)> fill,
                     std::function<void(catalogue::Tstokayarinti*)> open) {
        bool stayed = false;
        auto c = QObject::connect(
            w.sepetIslemleri, &app::SepetIslemleri::pencereAcildi,
            [&](catalogue::Tstokayarinti* p) {
                QTimer::singleShot(0, p, [p, fill, open, &stayed] {
                    fill(p);
                    p->ParcaliTus1->click();
                    // The send's answer decides whether it stays.
                    if (!QTest::qWaitFor([p] { return !p->gonderiliyor(); }, 30000))
                        ADD_FAILURE() << "the line's send did not end";
                    stayed = p->isVisible();
                    if (!stayed)
                        return;
                    if (open)
                        open(p);
                    p->ParcaliTus2->click();
                });
            });
        bool over = false;
        auto e = QObject::connect(w.sepetIslemleri, &app::SepetIslemleri::islemBitti,
                                  [&] { over = true; });
        opener();
        EXPECT_TRUE(QTest::qWaitFor([&] { return over; }, 30000));
        QObject::disconnect(c);
        QObject::disconnect(e);
        return stayed;
    }
    static void retype(QWidget* box, const QString& text) {
        box->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(box))
            e->clear();
        else if (auto* sb = qobject_cast<QAbstractSpinBox*>(box))
            sb->clear();
        QTest::keyClicks(box, text);
    }

    test::DialogWatcher watcher{QStringLiteral("Evet")};
};

}  // namespace kv::test
