// A server with orders placed through the basket methods, for the tests of order lines,
// balances and invoices: a signed-in connection, the first demo items, and readers of the
// answers' rows.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <initializer_list>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/MemTable.h"
#include "remote/ServerConnection.h"
#include "remote/TServerMethods1Client.h"
#include "support/SignIn.h"
#include "support/TestServer.h"

namespace kv::test {

class OrderFixture : public ServerTest {
  protected:
    // Signs in as the representative TEMSILCI1, who serves the accounts 1001 and 1002 and
    // sets the prices the tests need.
    void SetUp() override {
        ServerTest::SetUp();
        signInAs(kRep1Workstation);
        for (const QString& s :
             server.query(QStringLiteral("SELECT stokno FROM stoklar ORDER BY stokno LIMIT 3"))
                 .split(QLatin1Char('\n')))
            item.push_back(s.toInt());
    }
    // A new connection with a session of the workstation's demo user.
    void signInAs(const char* workstation) {
        proxy.reset();
        conn = std::make_unique<remote::ServerConnection>();
        conn->setHostName(server.host());
        conn->setPort(QString::number(server.port()));
        signIn(*conn, workstation);
        proxy = std::make_unique<remote::TServerMethods1Client>(conn.get());
    }
    static std::unique_ptr<remote::TSonucBilgisi> login(int carino) {
        auto b = std::make_unique<remote::TSonucBilgisi>();
        b->setCARINO(carino);
        return b;
    }
    // One order of the account with a line per (item, quantity, price, discount).
    void order(int carino, std::initializer_list<std::tuple<int, double, double, double>> lines) {
        for (const auto& [stokno, miktar, fiyat, indirim] : lines) {
            ASSERT_EQ(proxy->SepetEkle(login(carino), carino, stokno, QString(), QString(), miktar,
                                       20, fiyat, indirim, 0, 0),
                      1);
        }
        ASSERT_TRUE(proxy->SiparisKaydet(login(carino), carino, 2, 3, QString(), 0, 301));
    }
    // The order line of the account's order `n` (0 the first) for an item.
    QString line(int carino, int n, int stokno) const {
        return server.query(
            QStringLiteral("SELECT l.sirano FROM siparis_satirlari l WHERE l.stokno = %3 "
                           "AND l.siparisno = (SELECT sirano FROM siparisler WHERE carino = "
                           "%1 ORDER BY sirano LIMIT 1 OFFSET %2)")
                .arg(carino)
                .arg(n)
                .arg(stokno));
    }
    int deliver(const QString& satir, const QString& miktar) const {
        int code = -1;
        server.admin({QStringLiteral("record-delivery"), QStringLiteral("--line"), satir, miktar},
                     &code);
        return code;
    }
    // The named columns of every row, "|" between columns and "\n" between rows.
    static QString rows(const platform::MemTable& t, const QStringList& fields) {
        QStringList out;
        for (int r = 0; r < t.rowCount(); ++r) {
            QStringList cells;
            for (const QString& f : fields)
                cells << t.toText(r, t.columnIndex(f));
            out << cells.join(QLatin1Char('|'));
        }
        return out.join(QLatin1Char('\n'));
    }

    std::unique_ptr<remote::ServerConnection> conn;
    std::unique_ptr<remote::TServerMethods1Client> proxy;
    std::vector<int> item;
};

}  // namespace kv::test
