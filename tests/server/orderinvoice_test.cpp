// The distributor's commands on orders (set-order-status, invoice-order) and the invoice they
// leave in the account's ledger, read back through the methods on the real server.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/MemTable.h"
#include "remote/ServerConnection.h"
#include "remote/TServerMethods1Client.h"
#include "support/SignIn.h"
#include "support/TableRows.h"
#include "support/TestServer.h"

using namespace kv;
using platform::MemTable;

namespace {

constexpr int kDealer = 1001;

qint64 kurus(double tl) {
    return std::llround(tl * 100);
}

class OrderInvoice : public test::ServerTest {
  protected:
    void SetUp() override {
        test::ServerTest::SetUp();
        conn.setHostName(server.host());
        conn.setPort(QString::number(server.port()));
        // Representative 1 serves the account and sets prices and discounts of its own.
        test::signIn(conn, test::kRep1Workstation);
        proxy = std::make_unique<remote::TServerMethods1Client>(&conn);
        for (const QString& s :
             server.query(QStringLiteral("SELECT stokno FROM stoklar ORDER BY stokno LIMIT 2"))
                 .split(QLatin1Char('\n')))
            item.push_back(s.toInt());
    }
    // An order of the account with a line per (item, quantity, price, discount); its number.
    QString order(std::initializer_list<std::tuple<int, double, double, double>> lines) {
        for (const auto& [stokno, miktar, fiyat, indirim] : lines) {
            auto b = std::make_unique<remote::TSonucBilgisi>();
            b->setCARINO(kDealer);
            EXPECT_EQ(proxy->SepetEkle(std::move(b), kDealer, stokno, QString(), QString(), miktar,
                                       20, fiyat, indirim, 0, 0),
                      1);
        }
        auto b = std::make_unique<remote::TSonucBilgisi>();
        b->setCARINO(kDealer);
        EXPECT_TRUE(proxy->SiparisKaydet(std::move(b), kDealer, 2, 3, QString(), 0, 301));
        return server.query(QStringLiteral("SELECT max(sirano) FROM siparisler"));
    }
    // Runs an administration command; its exit code, the standard output in `out`.
    int admin(const QStringList& args, QString* out = nullptr) const {
        int code = -1;
        const QString o = server.admin(args, &code);
        if (out)
            *out = o.trimmed();
        return code;
    }
    int invoice(const QString& siparis, QString* evrak = nullptr) const {
        return admin({QStringLiteral("invoice-order"), QStringLiteral("--order"), siparis}, evrak);
    }
    int setStatus(const QString& siparis, const QString& durum) const {
        return admin(
            {QStringLiteral("set-order-status"), QStringLiteral("--order"), siparis, durum});
    }
    int deliver(const QString& siparis, int n, const QString& miktar) const {
        const QString satir = server.query(
            QStringLiteral("SELECT sirano FROM siparis_satirlari WHERE siparisno = %1 ORDER BY "
                           "sirano LIMIT 1 OFFSET %2")
                .arg(siparis)
                .arg(n));
        return admin({QStringLiteral("record-delivery"), QStringLiteral("--line"), satir, miktar});
    }
    QString status(const QString& siparis) const {
        return server.query(
            QStringLiteral("SELECT durum || ':' || (SELECT group_concat(durum, ',') FROM (SELECT "
                           "durum FROM siparis_durumlari WHERE siparisno = %1 ORDER BY id)) "
                           "FROM siparisler WHERE sirano = %1")
                .arg(siparis));
    }
    // The quantities invoiced of each of the order's lines, in their order.
    QString invoiced(const QString& siparis) const {
        return server.query(
            QStringLiteral("SELECT group_concat(q, ' ') FROM (SELECT coalesce((SELECT "
                           "sum(f.miktar) FROM fatura_satirlari f WHERE f.siparis_satirno = "
                           "l.sirano), 0) AS q FROM siparis_satirlari l WHERE l.siparisno = %1 "
                           "ORDER BY l.sirano)")
                .arg(siparis));
    }

    remote::ServerConnection conn;
    std::unique_ptr<remote::TServerMethods1Client> proxy;
    std::vector<int> item;
};

}  // namespace

TEST_F(OrderInvoice, TheInvoiceIsTheStatementsLastMovementWithTheOrdersLinesAndTotals) {
    const QString no = order({{item[0], 3, 12.35, 12.5}, {item[1], 2.5, 7.99, 0}});
    const QStringList lineFields = {"MIKTAR", "BIRIMFIYAT",   "INDIRIMORANI1", "KDV",
                                    "TUTAR",  "INDIRIMTUTAR", "NETTUTAR",      "VERGITUTARI"};
    const QString orderLines =
        test::tableRows(proxy->SiparisAyrintisi(kDealer, no.toInt()), lineFields);
    qint64 vergi = 0, net = 0, kdvli = 0;
    {
        const MemTable& o = proxy->OncekiSiparisler2(kDealer);
        ASSERT_EQ(o.rowCount(), 1);
        vergi = kurus(o.toDouble(0, o.columnIndex(u"VERGI")));
        net = kurus(o.toDouble(0, o.columnIndex(u"NETTUTAR")));
        kdvli = kurus(o.toDouble(0, o.columnIndex(u"TUTAR")));
    }
    ASSERT_GT(vergi, 0);

    QString evrak;
    ASSERT_EQ(invoice(no, &evrak), 0);
    EXPECT_TRUE(evrak.startsWith(QStringLiteral("KVF"))) << evrak.toStdString();

    // The last movement is the invoice, its debit the order's total with VAT; the running
    // balance ends at the account card's debit less its credit and is the movements' sum.
    const MemTable& s = proxy->CariEkstreVer(kDealer);
    const int last = s.rowCount() - 1;
    ASSERT_GT(last, 0);
    EXPECT_EQ(s.toText(last, s.columnIndex(u"EVRAK")), evrak);
    EXPECT_EQ(s.toText(last, s.columnIndex(u"TURADI")), QStringLiteral("Satış Faturası"));
    EXPECT_EQ(kurus(s.toDouble(last, s.columnIndex(u"BORC"))), kdvli);
    EXPECT_EQ(kurus(s.toDouble(last, s.columnIndex(u"ALACAK"))), 0);
    qint64 sum = 0;
    for (int r = 0; r < s.rowCount(); ++r)
        sum += kurus(s.toDouble(r, s.columnIndex(u"BORC"))) -
               kurus(s.toDouble(r, s.columnIndex(u"ALACAK")));
    const qint64 card = server
                            .query(QStringLiteral("SELECT tlborc_kr - tlalacak_kr "
                                                  "FROM cariler WHERE carino = %1")
                                       .arg(kDealer))
                            .toLongLong();
    EXPECT_EQ(kurus(s.toDouble(last, s.columnIndex(u"BAKIYE"))), sum);
    EXPECT_EQ(sum, card);
    const int idno = s.toInt(last, s.columnIndex(u"IDNO"));

    // Its lines are the order's, at the order's prices, discounts, VAT and amounts.
    const MemTable& f = proxy->FaturaGetir(kDealer, idno);
    EXPECT_EQ(test::tableRows(f, {"STOKHAR_MIKTAR", "STOKHAR_TLBIRIMFIYATI", "STOKHAR_INDIRIM1",
                                  "KDV", "STOKHAR_TLTUTAR", "STOKHAR_TOPLAMINDIRIM",
                                  "STOKHAR_NETTLTUTAR", "STOKHAR_TLVERGI"}),
              orderLines);
    EXPECT_EQ(f.toText(0, f.columnIndex(u"EVRAKNO")), evrak);
    EXPECT_EQ(f.toText(0, f.columnIndex(u"SIPARISEVRAKNO")), no);

    const MemTable& t = proxy->FaturaAltGetir(idno);
    ASSERT_EQ(t.rowCount(), 1);
    EXPECT_EQ(kurus(t.toDouble(0, t.columnIndex(u"MATRAH"))), net);
    EXPECT_EQ(kurus(t.toDouble(0, t.columnIndex(u"KDVTUTAR"))), vergi);
    EXPECT_EQ(kurus(t.toDouble(0, t.columnIndex(u"KDVDAHIL"))), kdvli);

    // Nothing of it had been delivered: the invoice shipped it whole, then closed it.
    EXPECT_EQ(status(no), QStringLiteral("Faturalandı:Alındı,Teslim Edildi,Faturalandı"));
    EXPECT_EQ(server.query(QStringLiteral(
                  "SELECT group_concat(teslimedilen || '/' || bakiye, ' ') FROM (SELECT * FROM "
                  "siparis_satirlari ORDER BY sirano)")),
              QStringLiteral("3.0/0.0 2.5/0.0"));
}

TEST_F(OrderInvoice, DeliveriesAreInvoicedAsTheyGoOutAndNeverTwice) {
    const QString no = order({{item[0], 3, 100, 10}, {item[1], 2, 50, 0}});
    ASSERT_EQ(deliver(no, 0, QStringLiteral("1")), 0);
    ASSERT_EQ(invoice(no), 0);
    EXPECT_EQ(invoiced(no), QStringLiteral("1.0 0"));
    EXPECT_EQ(invoice(no), 1);  // nothing went out since
    EXPECT_EQ(invoiced(no), QStringLiteral("1.0 0"));
    EXPECT_TRUE(status(no).startsWith(QStringLiteral("Kısmen Teslim Edildi:")));

    ASSERT_EQ(deliver(no, 0, QStringLiteral("2")), 0);
    ASSERT_EQ(deliver(no, 1, QStringLiteral("2")), 0);
    ASSERT_EQ(invoice(no), 0);
    EXPECT_EQ(invoiced(no), QStringLiteral("3.0 2.0"));
    EXPECT_TRUE(status(no).startsWith(QStringLiteral("Faturalandı:"))) << status(no).toStdString();
    // Two invoices, each the sum of its own lines; the card follows the ledger.
    EXPECT_EQ(server.query(
                  QStringLiteral(
                      "SELECT count(*), sum(h.borc_kr = (SELECT sum(nettutar_kr + vergitutari_kr) "
                      "FROM fatura_satirlari l WHERE l.hareketid = h.id)) FROM faturalar f JOIN "
                      "cari_hareketler h ON h.id = f.hareketid WHERE f.siparisno = '%1'")
                      .arg(no)),
              QStringLiteral("2|2"));
    EXPECT_EQ(server.query(QStringLiteral(
                               "SELECT tlborc_kr = (SELECT sum(borc_kr) FROM "
                               "cari_hareketler WHERE carino = %1) FROM cariler WHERE carino = %1")
                               .arg(kDealer)),
              QStringLiteral("1"));
}

TEST_F(OrderInvoice, RefusalsChangeNothing) {
    const QString faturali = order({{item[0], 2, 10, 0}});
    ASSERT_EQ(invoice(faturali), 0);
    const QString acik = order({{item[1], 1, 20, 0}});
    const auto state = [&] {
        return server.query(QStringLiteral(
            "SELECT (SELECT group_concat(sirano || durum) FROM siparisler), (SELECT count(*) "
            "FROM siparis_durumlari), (SELECT count(*) FROM cari_hareketler), (SELECT count(*) "
            "FROM fatura_satirlari), (SELECT tlborc_kr FROM cariler WHERE carino = 1001), (SELECT "
            "group_concat(teslimedilen || '/' || bakiye) FROM siparis_satirlari)"));
    };
    const QString before = state();
    struct Case {
        const char* why;
        QStringList args;
    } cases[] = {
        {"unknown order", {"set-order-status", "--order", "999999", "Görüldü"}},
        {"unknown status", {"set-order-status", "--order", acik, "Kayboldu"}},
        {"invoiced only by an invoice", {"set-order-status", "--order", acik, "Faturalandı"}},
        {"the status it has", {"set-order-status", "--order", acik, "Alındı"}},
        {"back from invoiced", {"set-order-status", "--order", faturali, "Sevk Edildi"}},
        {"invoice of an unknown order", {"invoice-order", "--order", "999999"}},
        {"invoicing twice", {"invoice-order", "--order", faturali}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(admin(c.args), 1) << c.why;
        EXPECT_EQ(state(), before) << c.why;
    }

    // A known status moves the order on and is added to its history; the dealer sees it.
    ASSERT_EQ(setStatus(acik, QStringLiteral("Parçalı Hazırlandı")), 0);
    EXPECT_EQ(status(acik), QStringLiteral("Parçalı Hazırlandı:Alındı,Parçalı Hazırlandı"));
    const MemTable& o = proxy->OncekiSiparisler2(kDealer);
    EXPECT_EQ(
        test::tableRows(o, {"IDNO", "DURUM"}),
        acik + QStringLiteral("|Parçalı Hazırlandı\n") + faturali + QStringLiteral("|Faturalandı"));
}
