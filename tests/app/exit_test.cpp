// The real end of the program: the test program starts itself again as the client (the same
// run as main(): login window, main window, event loop, exit) against the server through a
// relay that holds chosen answers back, and checks how that process ends.
#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "app/ProgramStart.h"
#include "app/TForm1.h"
#include "app/Tgirisform.h"
#include "platform/widgets/CountBadgeTabBar.h"
#include "support/ChildProcess.h"
#include "support/DialogWatcher.h"
#include "support/HoldingRelay.h"
#include "support/TestServer.h"

using namespace kv;

namespace {

constexpr const char* kChildVariable = "KV_PROGRAM_END_CHILD";

// The client's side: signs in as the demo dealer, starts a new-items load and a search, and
// closes the main window answering "Evet", all while the relay holds the answers back.
void runAsClient() {
    test::DialogWatcher watcher(QStringLiteral("Evet"));
    auto* driver = new QTimer(qApp);
    driver->setInterval(50);
    QObject::connect(driver, &QTimer::timeout, [driver] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* login = qobject_cast<app::Tgirisform*>(w); login && login->isVisible() &&
                                                                 login->Button1->isEnabled() &&
                                                                 login->adi->text().isEmpty()) {
                login->adi->setText(QStringLiteral("DEMO"));
                login->sifre->setText(QStringLiteral("1234"));
                QTest::keyClick(login->sifre, Qt::Key_Return);
                return;
            }
            if (auto* form = qobject_cast<app::TForm1*>(w); form && form->isVisible()) {
                driver->stop();
                form->sPageControl1->setCurrentWidget(form->syeniler);
                form->sPageControl1->setCurrentWidget(form->sstoklistesi);
                form->araedit->setText(QStringLiteral("FREN"));
                QTest::keyClick(form->araedit, Qt::Key_Return);
                QTimer::singleShot(500, form, [form] {
                    std::printf("closing\n");
                    std::fflush(stdout);
                    form->close();
                });
                return;
            }
        }
    });
    driver->start();
    app::runProgram(*qApp);
    // Reaching this line means the program's own exit did not end the process.
    std::printf("runProgram returned\n");
    std::fflush(stdout);
    std::_Exit(3);
}

}  // namespace

TEST(ProgramEnd, Client) {
    if (qEnvironmentVariableIsEmpty(kChildVariable))
        GTEST_SKIP() << "run by ProgramEnd.QuittingWithCallsInFlight as the client process";
    runAsClient();
}

TEST(ProgramEnd, QuittingWithCallsInFlightEndsAtOnceWithCodeZero) {
    test::TestServer server;
    server.start();
    test::TestEnvironment env;
    env.pointAt(server);
    env.set("KAVELTRIM_WORKSTATION_ID", QString::fromLatin1(test::kDealerWorkstation));
    // The rates, the new items, the search and the exit notice never get their answers.
    test::HoldingRelay relay(server.port(),
                             {QStringLiteral("KurlariAl"), QStringLiteral("YenilerVer"),
                              QStringLiteral("Kaveltrim"), QStringLiteral("CikisGonder")});
    env.set("KAVELTRIM_SERVER_PORT", QString::number(relay.serverPort()));
    env.set(kChildVariable, QStringLiteral("1"));

    test::ChildProcess client;
    ASSERT_TRUE(client.start(QCoreApplication::applicationFilePath(),
                             {QStringLiteral("--gtest_filter=ProgramEnd.Client")}));
    // The event loop keeps running here for the relay while the client works.
    const bool ended = client.waitForFinished(60000, [] { QTest::qWait(10); });
    if (!ended) {
        client.kill();
        client.waitForFinished(5000);
    }
    const QString out = QString::fromLocal8Bit(client.standardOutput());
    const QString err = QString::fromLocal8Bit(client.standardError());
    ASSERT_TRUE(ended) << "the client hung\n" << out.toStdString() << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("closing"))) << out.toStdString();
    EXPECT_FALSE(client.crashed()) << err.toStdString();
    EXPECT_EQ(client.exitCode(), 0) << out.toStdString() << err.toStdString();
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "ThreadSanitizer",
                               "runtime error:", "Must construct"}) {
        EXPECT_FALSE(err.contains(QLatin1String(report))) << err.toStdString();
    }
    // Every held call was still in flight when the program ended.
    EXPECT_GE(relay.callsSeen(), 4);
    EXPECT_EQ(server.query(QStringLiteral("SELECT count(*) FROM oturum_kayitlari WHERE "
                                          "olay='cikis'")),
              QStringLiteral("1"))
        << "the exit notice reached the server; only its answer was held";
}
