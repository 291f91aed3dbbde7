// The server killed (SIGKILL) at a random moment while a client writes and another searches,
// for every write of the basket, the order, the open balances, mails and account requests:
// after a restart on the same database each write the server acknowledged is there, the one
// cut short is there whole or not at all, and the database is sound. The moments come from a
// seed that the test prints; KV_CRASH_SEED runs a printed seed again.
#include <gtest/gtest.h>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <random>
#include <thread>

#include "platform/MemTable.h"
#include "remote/RemoteError.h"
#include "remote/ServerConnection.h"
#include "remote/TServerMethods1Client.h"
#include "support/SignIn.h"
#include "support/TestServer.h"

using namespace kv;

namespace {

constexpr int kDealer = 1001;
constexpr int kPricedAccount = 1003;  // served by the representative who may set prices

// A representative's connection (one per thread).
struct Client {
    Client(const test::TestServer& server, const char* workstation) {
        conn.setHostName(server.host());
        conn.setPort(QString::number(server.port()));
        test::signIn(conn, workstation);
        proxy = std::make_unique<remote::TServerMethods1Client>(&conn);
    }
    remote::ServerConnection conn;
    std::unique_ptr<remote::TServerMethods1Client> proxy;
};

// The account the writes of the current kind go to.
int account = kDealer;

std::unique_ptr<remote::TSonucBilgisi> login() {
    auto b = std::make_unique<remote::TSonucBilgisi>();
    b->setCARINO(account);
    return b;
}

// One kind of write: `prepare` makes what write `i` needs while the server runs normally
// (the basket lines it changes), `write` does write `i` and tells whether the server
// acknowledged it, and `present` is a query giving 1 when write `i` is stored.
struct Write {
    const char* method;
    // Whose account and who writes: representative 1 for the demo dealer; the one who may
    // set prices for the price changes.
    int account;
    const char* workstation;
    std::function<void(remote::TServerMethods1Client&, std::vector<int>& lines, int count)> prepare;
    std::function<bool(remote::TServerMethods1Client&, const std::vector<int>& lines, int i)> write;
    std::function<QString(const std::vector<int>& lines, int i)> present;
};

int addLine(remote::TServerMethods1Client& p, int stokno, double miktar) {
    return p.SepetEkle(login(), account, stokno, QStringLiteral("X"), QStringLiteral("X"), miktar,
                       20, 100, 10, 0, 0);
}

// The basket's line numbers, newest last.
std::vector<int> basketLines(remote::TServerMethods1Client& p) {
    const auto& t = p.SepetVer(account);
    std::vector<int> out;
    for (int r = 0; r < t.rowCount(); ++r)
        out.push_back(int(t.toInt(r, t.columnIndex(u"SIRANO"))));
    std::sort(out.begin(), out.end());
    return out;
}

class Crash : public test::ServerTest {
  protected:
    QString sql(const QString& q) const { return server.query(q); }
    int item() const {
        return sql(QStringLiteral("SELECT stokno FROM stoklar ORDER BY stokno LIMIT 1")).toInt();
    }
    // What must hold whatever was cut: the file is sound, a line is in the basket or in one
    // order, every order has its lines, and every stored line's amounts agree.
    void expectSound() const {
        EXPECT_EQ(sql(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM sepet WHERE sirano IN (SELECT sirano "
                                     "FROM siparis_satirlari)")),
                  QStringLiteral("0"));
        EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM siparisler WHERE sirano NOT IN "
                                     "(SELECT siparisno FROM siparis_satirlari)")),
                  QStringLiteral("0"))
            << "no order without its lines";
        EXPECT_EQ(
            sql(QStringLiteral(
                "SELECT count(*) FROM siparis_satirlari l WHERE miktar = 10 AND (bakiye <> 10 OR "
                "birimfiyat_kr <> 10000) <> EXISTS (SELECT 1 FROM bakiye_degisiklikleri "
                "d WHERE d.satirno = l.sirano)")),
            QStringLiteral("0"))
            << "a changed ordered line and the record of its change go together";
        EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM sepet WHERE nettutar_kr <> tutar_kr - "
                                     "indirimtutar_kr OR tutar_kr <> CAST(round(miktar * "
                                     "birimfiyat_kr) AS INTEGER)")),
                  QStringLiteral("0"));
    }
};

// One kind of write per test, named by its method.
class CrashDuring : public Crash, public ::testing::WithParamInterface<std::string> {};

TEST_P(CrashDuring, EveryAcknowledgedWriteSurvivesAKillAndNoneIsHalfDone) {
    const int stokno = item();
    const QString barkod =
        sql(QStringLiteral("SELECT barkod FROM stoklar WHERE stokno = %1").arg(stokno));
    // `count` basket lines of 1; their numbers.
    const auto basketOfOnes = [&](remote::TServerMethods1Client& p, std::vector<int>& lines,
                                  int count) {
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(addLine(p, stokno, 1), 1);
        lines = basketLines(p);
    };
    // `count` lines of 10 ordered in one order; their order line numbers.
    const auto orderedLines = [&](remote::TServerMethods1Client& p, std::vector<int>& lines,
                                  int count) {
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(addLine(p, stokno, 10), 1);
        ASSERT_TRUE(p.SiparisKaydet(login(), account, 2, 3, QString(), 0, 301));
        for (const QString& l :
             sql(QStringLiteral("SELECT sirano FROM siparis_satirlari WHERE siparisno = (SELECT "
                                "max(sirano) FROM siparisler) ORDER BY sirano"))
                 .split(QLatin1Char('\n')))
            lines.push_back(l.toInt());
        ASSERT_EQ(int(lines.size()), count);
    };
    constexpr int kWrites = 150;
    QString round;  // the round's mark in the orders' notes: orders stay from round to round
    const Write writes[] = {
        {"SepetEkle", kDealer, test::kRep1Workstation, nullptr,
         [&](remote::TServerMethods1Client& p, const std::vector<int>&, int i) {
             return addLine(p, stokno, 1 + i) == 1;
         },
         [](const std::vector<int>&, int i) {
             return QStringLiteral("SELECT count(*) FROM sepet WHERE miktar = %1").arg(1 + i);
         }},
        {"SepetGuncelle", kDealer, test::kRep1Workstation, basketOfOnes,
         [&](remote::TServerMethods1Client& p, const std::vector<int>& lines, int i) {
             return p.SepetGuncelle(login(), account, 0, QString(), QString(), 1000 + i, 20, 100,
                                    10, 0, lines[std::size_t(i)]) == 1;
         },
         [](const std::vector<int>& lines, int i) {
             return QStringLiteral("SELECT count(*) FROM sepet WHERE sirano = %1 AND miktar = %2")
                 .arg(lines[std::size_t(i)])
                 .arg(1000 + i);
         }},
        {"SepetSatirSil", kDealer, test::kRep1Workstation, basketOfOnes,
         [](remote::TServerMethods1Client& p, const std::vector<int>& lines, int i) {
             return p.SepetSatirSil(login(), lines[std::size_t(i)], QStringLiteral("silindi")) == 1;
         },
         [](const std::vector<int>& lines, int i) {
             return QStringLiteral("SELECT count(*) = 0 FROM sepet WHERE sirano = %1")
                 .arg(lines[std::size_t(i)]);
         }},
        {"SepetSecimGuncelle", kDealer, test::kRep1Workstation, basketOfOnes,
         [](remote::TServerMethods1Client& p, const std::vector<int>& lines, int i) {
             p.SepetSecimGuncelle(lines[std::size_t(i)], 0);
             return true;
         },
         [](const std::vector<int>& lines, int i) {
             return QStringLiteral("SELECT count(*) FROM sepet WHERE sirano = %1 AND sec = 0")
                 .arg(lines[std::size_t(i)]);
         }},
        // Each order takes the line added just before it; its note names it.
        {"SiparisKaydet", kDealer, test::kRep1Workstation, nullptr,
         [&](remote::TServerMethods1Client& p, const std::vector<int>&, int i) {
             return addLine(p, stokno, 1 + i) == 1 &&
                    p.SiparisKaydet(login(), account, 2, 3, round + QString::number(i), 0, 301);
         },
         [&](const std::vector<int>&, int i) {
             return QStringLiteral(
                        "SELECT count(*) FROM siparisler o JOIN siparis_satirlari l ON "
                        "l.siparisno = o.sirano WHERE o.aciklama = '%1%2' AND l.miktar = %3")
                 .arg(round)
                 .arg(i)
                 .arg(1 + i);
         }},
        // The open balance of an ordered line lowered from 10 to 3.
        {"BakiyeDegistir", kDealer, test::kRep1Workstation, orderedLines,
         [&](remote::TServerMethods1Client& p, const std::vector<int>& lines, int i) {
             return p.BakiyeDegistir(login(), stokno, lines[std::size_t(i)], lines[std::size_t(i)],
                                     3, 3, barkod) == 1;
         },
         [](const std::vector<int>& lines, int i) {
             return QStringLiteral(
                        "SELECT count(*) FROM siparis_satirlari WHERE sirano = %1 AND bakiye = 3")
                 .arg(lines[std::size_t(i)]);
         }},
        // An ordered line repriced from 100 to 80 with a 5 % discount.
        {"BakiyeFiyatDegistir", kPricedAccount, test::kRep2Workstation, orderedLines,
         [&](remote::TServerMethods1Client& p, const std::vector<int>& lines, int i) {
             return p.BakiyeFiyatDegistir(login(), 0, lines[std::size_t(i)], lines[std::size_t(i)],
                                          10, 10, barkod, 80, 5) == 1;
         },
         [](const std::vector<int>& lines, int i) {
             return QStringLiteral(
                        "SELECT count(*) FROM siparis_satirlari WHERE sirano = %1 AND "
                        "birimfiyat_kr = 8000 AND tutar_kr = 80000")
                 .arg(lines[std::size_t(i)]);
         }},
        // A mail from the dealer's mail window, its subject numbered.
        {"MailGonserCariNormal", kDealer, test::kDealerWorkstation, nullptr,
         [&](remote::TServerMethods1Client& p, const std::vector<int>&, int i) {
             const QString id = QString::fromLatin1(test::kDealerWorkstation);
             const QString x = QStringLiteral("x");
             return p.MailGonserCariNormal(id, round + QString::number(i), x, x, x, x, x, x, x, x,
                                           x, x, x, QString(), x, QString(),
                                           QStringLiteral("satır")) == 1;
         },
         [&](const std::vector<int>&, int i) {
             return QStringLiteral("SELECT count(*) FROM posta_kutusu WHERE baslik = '%1%2'")
                 .arg(round)
                 .arg(i);
         }},
        // An account request from a workstation the server does not know, numbered.
        {"MailGonserCari", kDealer, test::kDealerWorkstation, nullptr,
         [&](remote::TServerMethods1Client& p, const std::vector<int>&, int i) {
             const QString x = QStringLiteral("x");
             return p.MailGonserCari(QStringLiteral("KV-ISTEK-%1%2").arg(round).arg(i),
                                     QStringLiteral("B2B Yeni Kullanıcı İstek"), x, x, x, x, x, x,
                                     x, x, x, x, QStringLiteral("YENI"), QString(),
                                     QStringLiteral("istek@ornek.com.tr"), x) == 1;
         },
         [&](const std::vector<int>&, int i) {
             return QStringLiteral(
                        "SELECT count(*) FROM posta_kutusu WHERE kimlik = 'KV-ISTEK-%1%2'")
                 .arg(round)
                 .arg(i);
         }},
        // Emptying the basket: each time one line is added and the basket emptied.
        {"SepetHepsiniSil", kDealer, test::kRep1Workstation, nullptr,
         [&](remote::TServerMethods1Client& p, const std::vector<int>&, int i) {
             return addLine(p, stokno, 1 + i) == 1 && p.SepetHepsiniSil(login()) >= 1;
         },
         [](const std::vector<int>&, int i) {
             return QStringLiteral("SELECT count(*) = 0 FROM sepet WHERE miktar = %1").arg(1 + i);
         }},
    };

    const QByteArray given = qgetenv("KV_CRASH_SEED");
    const unsigned seed = given.isEmpty() ? std::random_device{}() : given.toUInt();
    std::printf("KV_CRASH_SEED=%u\n", seed);
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 random(seed);

    bool named = false;
    for (const Write& w : writes) {
        if (w.method != GetParam())
            continue;
        named = true;
        int acknowledgedOfKind = 0;
        for (int r = 0; r < 2; ++r) {
            round = QStringLiteral("%1-%2-").arg(QLatin1String(w.method)).arg(r);
            const int killAfterMs = std::uniform_int_distribution<int>(50, 300)(random);
            SCOPED_TRACE(std::string(w.method) + " killed after " + std::to_string(killAfterMs) +
                         " ms, seed " + std::to_string(seed));
            std::vector<int> lines;
            {
                account = w.account;
                Client c(server, w.workstation);
                ASSERT_GE(c.proxy->SepetHepsiniSil(login()), 0);
                if (w.prepare)
                    w.prepare(*c.proxy, lines, kWrites);
            }
            // Both sign in first (a sign-in takes a while): the kill falls among the writes.
            Client writing(server, w.workstation), searching(server, test::kRep1Workstation);
            std::atomic<int> acknowledged{0};
            std::string ended = "not acknowledged";
            std::atomic<bool> over{false};
            std::thread writer([&] {
                try {
                    for (int i = 0; i < kWrites && w.write(*writing.proxy, lines, i); ++i)
                        ++acknowledged;
                } catch (const std::exception& e) {
                    // the server went: what it acknowledged is checked below
                    ended = e.what();
                }
                over = true;
            });
            // Searches on another connection meanwhile.
            std::thread searcher([&] {
                try {
                    while (!over)
                        searching.proxy->StokAra(QStringLiteral("fren"), QStringLiteral("1001"), 1);
                } catch (const std::exception&) {
                }
            });
            QThread::msleep(killAfterMs);
            server.kill();
            writer.join();
            searcher.join();
            server.start();

            const int done = acknowledged;
            acknowledgedOfKind += done;
            std::printf("%s: killed after %d ms, %d of %d writes acknowledged (then: %s)\n",
                        w.method, killAfterMs, done, kWrites, ended.c_str());
            for (int i = 0; i < done; ++i)
                ASSERT_EQ(sql(w.present(lines, i)), QStringLiteral("1"))
                    << "acknowledged write " << i << " of " << done << " is lost";
            expectSound();
        }
        EXPECT_GT(acknowledgedOfKind, 0) << w.method << ": no kill fell among its writes";
    }
    EXPECT_TRUE(named) << "no write of the table is called " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Writes, CrashDuring,
                         ::testing::Values("SepetEkle", "SepetGuncelle", "SepetSatirSil",
                                           "SepetSecimGuncelle", "SiparisKaydet", "BakiyeDegistir",
                                           "BakiyeFiyatDegistir", "SepetHepsiniSil",
                                           "MailGonserCariNormal", "MailGonserCari"),
                         [](const auto& info) { return info.param; });

}  // namespace
