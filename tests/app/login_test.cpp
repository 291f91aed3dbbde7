/*
 * Drives the login window against a test server and checks how each outcome ends: a session, a
 * message box, the customer desk, the request form, an update download, or a recorded program
 * exit. The Login fixture keeps one connection and one result object. Each new window gets
 * pointers to both, so a test reads them after the window finishes. signIn and attempt fill and
 * submit the fields, then wait until one of three things happens: the window is accepted, a new
 * message box appears, or ExitRecorder catches an end of the program. The settings file is read
 * back from disk to check what was remembered. The update and TLS tests build their own server,
 * environment and window per case.
 */
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/Tdosyaindir.h"
#include "app/Tgirisform.h"
#include "communication/Tkullanicikayit.h"
#include "desk/Tseccari.h"
#include "platform/ProgramExit.h"
#include "remote/RemoteError.h"
#include "support/DialogWatcher.h"
#include "support/TestCertificates.h"
#include "support/TestServer.h"
#include "support/WhenShown.h"
#include "system/settings/AyarDosyasi.h"

using namespace kv;

namespace {

// Replaces the end of the program by a record of the exit code and closes open dialogs, so
// a test can see where the real program would have ended.
class ExitRecorder {
  public:
    // Installs the recording handler and keeps the one it replaces, so the destructor can put it
    // back.
    ExitRecorder() {
        // The handler does not end anything. It appends the code, so one test can see several
        // exits in order.
        old_ = platform::setEndProgramHandler([this](int code) {
            codes.push_back(code);
            // A dialog still waiting in its own loop would keep the test from returning. Each
            // visible dialog is rejected, but message boxes stay open.
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* d = qobject_cast<QDialog*>(w);
                    d && d->isVisible() && !qobject_cast<QMessageBox*>(d)) {
                    // The reject is queued, so it runs from the event loop after the handler
                    // returns, not inside the code that asked to end the program.
                    QMetaObject::invokeMethod(d, &QDialog::reject, Qt::QueuedConnection);
                }
            }
        });
    }
    // Restores the previous handler, so later tests do not write into a recorder that has been
    // destroyed.
    ~ExitRecorder() { platform::setEndProgramHandler(std::move(old_)); }
    // Exit codes in the order the program asked for them; empty means the program would still be
    // running.
    std::vector<int> codes;

  private:
    // The handler that was installed before this recorder.
    platform::EndProgramHandler old_;
};

// Fixture members are destroyed in reverse order, so form goes before sbilgi and bagc, and the
// pointers the window holds stay valid for its whole life.
class Login : public test::ServerTest {
  protected:
    // Signs in from the workstation with the typed name and password; returns when the login
    // window has closed or answered with a message box.
    void signIn(const char* workstation, const QString& name, const QString& password) {
        // Each sign-in names its workstation through the environment before the window is built.
        env.set("KAVELTRIM_WORKSTATION_ID", QString::fromLatin1(workstation));
        // Replacing the pointer destroys the window from any earlier sign-in in the same test.
        form = std::make_unique<app::Tgirisform>(&bagc, &sbilgi);
        form->show();
        attempt(name, password);
    }
    // Reuses the current window, so a test can try again after a refusal without reopening it.
    void attempt(const QString& name, const QString& password) {
        // Counting boxes already seen means only a new box ends the wait; an earlier refusal does
        // not.
        const int before = int(watcher.seen().size());
        form->adi->setText(name);
        form->sifre->setText(password);
        QTest::keyClick(form->sifre, Qt::Key_Return);
        // Fails the test if none of the three outcomes comes within 60 seconds.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return form->result() == QDialog::Accepted || watcher.seen().size() > before ||
                       !exits.codes.empty();
            },
            60000));
        // Lets queued events run, such as the reject the exit handler queues, before the test
        // checks the window.
        QTest::qWait(50);
    }
    // The settings file as the disk has it.
    QString settingsText() const {
        QFile f(system::settings::ayarDosyasiYolu());
        // Returns an empty string when the file cannot be opened, for example when nothing has
        // been saved yet.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString lastBox() const {
        // Empty when no message box has been seen yet.
        return watcher.seen().isEmpty() ? QString() : watcher.seen().last().text;
    }

    remote::ServerConnection bagc;
    remote::TSonucBilgisi sbilgi;
    std::unique_ptr<app::Tgirisform> form;
    test::DialogWatcher watcher;
    ExitRecorder exits;
};

// The text the window shows for a wrong password, an inactive account and a revoked key.
const QString kRefusal = QStringLiteral("Kullanıcı Adı ve Şifre Hatalı Lütfen Tekrar Deneyiniz !");

}  // namespace

TEST_F(Login, MatchingNameAndPasswordSignIn) {
    signIn(test::kDealerWorkstation, QStringLiteral("DEMO"), QStringLiteral("1234"));
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(watcher.seen().isEmpty());
    EXPECT_EQ(sbilgi.ADI(), QStringLiteral("DEMO"));
    EXPECT_EQ(sbilgi.CARINO(), 1001);
    EXPECT_EQ(sbilgi.Disip(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(sbilgi.BILGISAYARID(), QString::fromLatin1(test::kDealerWorkstation));
    EXPECT_EQ(bagc.params().hostName, server.host());
    // The password is not kept in the result object after a successful sign-in.
    EXPECT_TRUE(sbilgi.SIFRE().isEmpty()) << "no password or hash reaches the client";
    EXPECT_TRUE(bagc.hasSession()) << "the window's connection carries the session";
    EXPECT_EQ(bagc.sessionsOpened(), 1);
    const auto k = system::settings::hatirlananKullaniciOku();
    EXPECT_TRUE(k.dosyaVar);
    EXPECT_EQ(k.isim, QStringLiteral("DEMO"));
    // A 64-character key is stored, and the typed password must not appear anywhere in the file.
    EXPECT_EQ(k.cihaz.size(), 64) << "the box is ticked: a key in place of the password";
    EXPECT_FALSE(settingsText().contains(QStringLiteral("1234")));
}

// A representative chooses the customer to work for before the main window opens; "Vazgeç"
// at the desk ends the program.
TEST_F(Login, RepresentativesChooseACustomerAtTheDeskOrTheProgramEnds) {
    // The callback runs once the desk appears during the sign-in below. Any failure inside it
    // rejects the desk, so the sign-in wait can still end.
    test::whenShown<desk::Tseccari>([](desk::Tseccari* m) {
        // The desk may still be loading what it opens with; the list button waits for it.
        if (!QTest::qWaitFor([m] { return !m->Bekliyor() && m->sBitBtn2->isEnabled(); }, 30000)) {
            ADD_FAILURE() << "the desk never finished loading";
            m->reject();
            return;
        }
        m->sBitBtn2->click();
        if (!QTest::qWaitFor([m] { return !m->Bekliyor() && m->CARILER.rowCount() > 0; }, 30000)) {
            ADD_FAILURE() << "the customer list never came";
            m->reject();
            return;
        }
        // Looks up the column by name, then selects the row whose customer number is 1002. If no
        // row matches, the current row stays as it was.
        const int c = m->CARILER.columnIndex(u"CARINO");
        for (int r = 0; r < m->CARILER.rowCount(); ++r) {
            if (m->CARILER.toInt(r, c) == 1002)
                m->cxGrid1DBTableView1->setCurrentTableRow(r);
        }
        // Choosing the customer should close the desk and let the login accept with that
        // customer's number.
        m->Button1->click();
        if (m->isVisible()) {
            ADD_FAILURE() << "the chosen customer did not close the desk";
            m->reject();
        }
    });
    signIn(test::kRep1Workstation, QStringLiteral("TEMSILCI1"), QStringLiteral("1111"));
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(sbilgi.CARINO(), 1002);
    EXPECT_EQ(sbilgi.ADI(), QStringLiteral("TEMSILCI1"));
    EXPECT_TRUE(exits.codes.empty());

    // The desk's other button ends the program instead. Exit code 0 is expected and no message
    // box.
    test::whenShown<desk::Tseccari>([](desk::Tseccari* m) { m->Button2->click(); });
    signIn(test::kRep2Workstation, QStringLiteral("TEMSILCI2"), QStringLiteral("2222"));
    ASSERT_FALSE(exits.codes.empty());
    EXPECT_EQ(exits.codes.front(), 0);
    EXPECT_NE(form->result(), QDialog::Accepted);
    EXPECT_TRUE(watcher.seen().isEmpty());
}

// Names and passwords are stored in upper case with a dotless I; typed in lower case, under
// the Turkish locale, they still match.
TEST_F(Login, LowerCaseTypingSignsIn) {
    struct Case {
        const char* workstation;
        const char* name;
        const char* password;
        const char* stored;
    } cases[] = {{test::kDealerWorkstation, "demo", "1234", "DEMO"},
                 {test::kKind4Workstation, "isik", "4444", "ISIK"}};
    for (const Case& c : cases) {
        env.set("KAVELTRIM_WORKSTATION_ID", QString::fromLatin1(c.workstation));
        form = std::make_unique<app::Tgirisform>(&bagc, &sbilgi);
        form->show();
        // The previous case's remembered user would otherwise prefill both fields, and the typed
        // text would be appended to it.
        form->adi->clear();  // the user remembered from the case before
        form->sifre->clear();
        QTest::keyClicks(form->adi, QString::fromUtf8(c.name));
        // Return in the name field moves on to the password field, where the password is typed
        // next.
        QTest::keyClick(form->adi, Qt::Key_Return);
        QTest::keyClicks(form->sifre, QString::fromUtf8(c.password));
        // Checked before submitting: the name field converts each typed letter as it arrives, so
        // "isik" is already "ISIK".
        EXPECT_EQ(form->adi->text(), QString::fromUtf8(c.stored));
        QTest::keyClick(form->sifre, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return form->result() == QDialog::Accepted || !watcher.seen().isEmpty(); },
            60000));
        EXPECT_EQ(form->result(), QDialog::Accepted) << c.name << ": " << lastBox().toStdString();
        EXPECT_EQ(sbilgi.ADI(), QString::fromUtf8(c.stored));
    }
    EXPECT_TRUE(watcher.seen().isEmpty());
}

TEST_F(Login, WrongPasswordIsRefusedAndASecondAttemptLooksTheAddressUpAgain) {
    signIn(test::kDealerWorkstation, QStringLiteral("DEMO"), QStringLiteral("9999"));
    // The failed attempt leaves the window open and usable for another try.
    EXPECT_EQ(lastBox(), kRefusal);
    EXPECT_NE(form->result(), QDialog::Accepted);
    EXPECT_TRUE(form->Button1->isEnabled());
    // A refused password writes no settings file at all.
    EXPECT_FALSE(system::settings::hatirlananKullaniciOku().dosyaVar) << "nothing is remembered";
    EXPECT_FALSE(bagc.hasSession());

    // With the echo page gone the second attempt ends at the address lookup.
    server.stop();
    // The same window tries again, and the address lookup is repeated instead of reusing the first
    // result.
    attempt(QStringLiteral("DEMO"), QStringLiteral("1234"));
    EXPECT_EQ(lastBox(), QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyiniz !"));
    EXPECT_TRUE(form->Button1->isEnabled());
}

TEST_F(Login, InactiveAccountIsRefusedButItsNameIsRemembered) {
    signIn(test::kInactiveWorkstation, QStringLiteral("PASIF"), QStringLiteral("5555"));
    // An inactive account gets the same words as a wrong password.
    EXPECT_EQ(lastBox(), kRefusal);
    EXPECT_NE(form->result(), QDialog::Accepted);
    const auto k = system::settings::hatirlananKullaniciOku();
    // The name is saved, but without a key, and the typed password is not saved either.
    EXPECT_EQ(k.isim, QStringLiteral("PASIF"));
    EXPECT_TRUE(k.cihaz.isEmpty());
    EXPECT_FALSE(settingsText().contains(QStringLiteral("5555")));
    EXPECT_FALSE(bagc.hasSession());
}

// With the box ticked the next start signs in with the key the server gave, behind a
// placeholder; once the key is revoked the password is asked for again, and the key goes from
// the file. Unticked, only the name is kept.
TEST_F(Login, ARememberedSignInNeedsNoPasswordUntilItsKeyIsRevoked) {
    signIn(test::kDealerWorkstation, QStringLiteral("DEMO"), QStringLiteral("1234"));
    ASSERT_EQ(form->result(), QDialog::Accepted);
    // The key issued by the first sign-in, kept so later starts can be compared with it.
    const QString key = system::settings::hatirlananKullaniciOku().cihaz;
    ASSERT_EQ(key.size(), 64);

    // Builds a window the way a new start does, filled from the settings file left by the sign-in
    // before.
    const auto nextStart = [&] {
        form = std::make_unique<app::Tgirisform>(&bagc, &sbilgi);
        form->show();
    };
    const auto pressEnter = [&] {
        // Counts boxes first, so only a message raised by this Enter ends the wait.
        const int before = int(watcher.seen().size());
        QTest::keyClick(form->sifre, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return form->result() == QDialog::Accepted || watcher.seen().size() > before; },
            60000));
    };
    nextStart();
    EXPECT_EQ(form->adi->text(), QStringLiteral("DEMO"));
    EXPECT_FALSE(form->sifre->text().isEmpty());
    // The password field shows a placeholder, never the stored key itself.
    EXPECT_NE(form->sifre->text(), key);
    pressEnter();
    EXPECT_EQ(form->result(), QDialog::Accepted) << lastBox().toStdString();
    EXPECT_EQ(sbilgi.CARINO(), 1001);
    // Signing in with the key again does not replace it in the file.
    EXPECT_EQ(system::settings::hatirlananKullaniciOku().cihaz, key) << "the same key is kept";

    // Any typing over the placeholder starts a new password.
    nextStart();
    // Typing replaces the placeholder instead of appending to it, so the field holds just "12".
    QTest::keyClicks(form->sifre, QStringLiteral("12"));
    EXPECT_EQ(form->sifre->text(), QStringLiteral("12"));

    int code = -1;
    // Revokes DEMO's device keys on the server, through the test server's admin command. Exit code
    // 0 means it worked.
    server.admin(
        {QStringLiteral("revoke-devices"), QStringLiteral("--user"), QStringLiteral("DEMO")},
        &code);
    ASSERT_EQ(code, 0);
    nextStart();
    pressEnter();
    EXPECT_EQ(lastBox(), kRefusal);
    EXPECT_NE(form->result(), QDialog::Accepted);
    // After the refusal the placeholder is cleared and the key is removed from the file, so the
    // next start asks for the password.
    EXPECT_TRUE(form->sifre->text().isEmpty());
    EXPECT_TRUE(system::settings::hatirlananKullaniciOku().cihaz.isEmpty());

    // Unticked: the name alone.
    form->benihatirla->setChecked(false);
    attempt(QStringLiteral("DEMO"), QStringLiteral("1234"));
    ASSERT_EQ(form->result(), QDialog::Accepted);
    // With the box unticked, the whole file holds only the name and the unticked flag.
    EXPECT_EQ(settingsText(), QStringLiteral("[kullanici]\nisim=DEMO\nhatırla=0\n"));
}

// A password an older version left in the file signs in once more and is exchanged for a key.
TEST_F(Login, APasswordLeftByAnOlderVersionIsExchangedForAKey) {
    const QString path = system::settings::ayarDosyasiYolu();
    // Creates the settings folder first, since the test writes the file before any window does.
    QDir().mkpath(QFileInfo(path).path());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A file in the older layout, with the password in plain text under the remember flag.
        f.write("[kullanici]\nisim=DEMO\nsifre=1234\nhatırla=1\n");
    }
    env.set("KAVELTRIM_WORKSTATION_ID", QString::fromLatin1(test::kDealerWorkstation));
    form = std::make_unique<app::Tgirisform>(&bagc, &sbilgi);
    form->show();
    // The window fills the password field from the old entry as it stands.
    EXPECT_EQ(form->sifre->text(), QStringLiteral("1234"));
    const int before = int(watcher.seen().size());
    QTest::keyClick(form->sifre, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form->result() == QDialog::Accepted || watcher.seen().size() > before; },
        60000));
    ASSERT_EQ(form->result(), QDialog::Accepted) << lastBox().toStdString();
    const QString text = settingsText();
    // After the sign-in the plain password is gone and a 64-character key has taken its place.
    EXPECT_FALSE(text.contains(QStringLiteral("sifre"))) << text.toStdString();
    EXPECT_EQ(system::settings::hatirlananKullaniciOku().cihaz.size(), 64);
}

// Once this address has failed too often the server refuses its wrong attempts and its
// lookups of unknown workstations with a message of its own, which the window shows; the
// right password of a known workstation is still accepted there.
TEST_F(Login, TheServersRefusalIsShownAndTheRightPasswordStillSignsIn) {
    // With a limit of 1, the second wrong attempt from this address already gets blocked.
    server.start({QStringLiteral("--attempt-limit"), QStringLiteral("1")});
    env.pointAt(server);
    // A failed sign-in from this address, which blocks it; the refusal it then gets.
    const auto failSignIn = [&](const char* password) -> QString {
        remote::ServerConnection direct;
        direct.setHostName(server.host());
        direct.setPort(QString::number(server.port()));
        try {
            direct.openSession(QString::fromLatin1(test::kDealerWorkstation),
                               QStringLiteral("DEMO"), QString::fromLatin1(password));
        } catch (const remote::SessionRefused& e) {
            return e.message();
        }
        return QString();
    };
    // The first wrong password gets the ordinary refusal.
    EXPECT_EQ(failSignIn("0000"), QStringLiteral("İstasyon, kullanıcı adı ya da şifre hatalı"));
    // The second one gets the blocking message, which the window is then expected to show word for
    // word.
    const QString refusal = failSignIn("0001");
    ASSERT_TRUE(refusal.startsWith(QStringLiteral("Bu adresten çok fazla hatalı deneme")))
        << refusal.toStdString();

    // A wrong password, and the lookup of an unknown workstation: the server's words.
    for (const char* workstation : {test::kDealerWorkstation, "KVDEMO-YOK"}) {
        SCOPED_TRACE(workstation);
        signIn(workstation, QStringLiteral("DEMO"), QStringLiteral("0002"));
        EXPECT_EQ(lastBox(), refusal);
        EXPECT_EQ(watcher.seen().last().title, QStringLiteral("Uyarı"));
        EXPECT_NE(form->result(), QDialog::Accepted);
        EXPECT_TRUE(form->Button1->isEnabled());
        EXPECT_FALSE(bagc.hasSession());
        EXPECT_TRUE(exits.codes.empty());
    }
    // Counting boxes before the correct sign-in proves it adds none.
    const int boxes = int(watcher.seen().size());
    signIn(test::kDealerWorkstation, QStringLiteral("DEMO"), QStringLiteral("1234"));
    EXPECT_EQ(form->result(), QDialog::Accepted) << lastBox().toStdString();
    EXPECT_EQ(int(watcher.seen().size()), boxes);
    EXPECT_TRUE(bagc.hasSession());
}

TEST_F(Login, ServerUnreachableAfterTheAddress) {
    // Port 1 lets the address step succeed but the connection fail.
    env.set("KAVELTRIM_SERVER_PORT", QStringLiteral("1"));
    signIn(test::kDealerWorkstation, QStringLiteral("DEMO"), QStringLiteral("1234"));
    EXPECT_EQ(lastBox(), QStringLiteral("Bağlantı Kurulamadı !"));
    EXPECT_TRUE(form->Button1->isEnabled());
    // After the failure, focus goes back to the name field.
    EXPECT_TRUE(form->adi->hasFocus() || form->focusWidget() == form->adi);
}

TEST_F(Login, UnknownWorkstationOpensTheRequestFormEvenWithAWrongPassword) {
    QString title;
    QTimer::singleShot(0, [] {});
    QTimer poll;
    // Checks every 20 ms for the request form as the active modal window, records its title and
    // presses its Button1.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* w =
                qobject_cast<communication::Tkullanicikayit*>(QApplication::activeModalWidget())) {
            title = w->windowTitle();
            w->Button1Click();
        }
    });
    poll.start(20);
    // The workstation is unknown to the server, so the wrong name and password never reach a
    // refusal.
    signIn("BILINMEYEN-ISTASYON", QStringLiteral("X"), QStringLiteral("Y"));
    EXPECT_EQ(title, QStringLiteral("B2B İstek Formu"));
    // Exactly one exit, with code 0, after the request form.
    EXPECT_EQ(exits.codes, std::vector<int>{0});
    EXPECT_TRUE(watcher.seen().isEmpty()) << "no refusal before the request form";
}

// Another expected version downloads the update before the password is looked at, and runs
// it only when it came over TLS and is the file the server published, to the byte.
TEST(LoginUpdate, RunsOnlyAProgramThatCameOverTlsAndMatchesThePublishedDigest) {
    const auto& certs = test::TestCertificates::get();
    ASSERT_TRUE(certs.made());
    struct Case {
        const char* what;
        bool tls;
        bool changedAfterPublishing;
        // When non-null, the start of the message box text expected instead of the program
        // running.
        const char* refusal;  // null: the program runs
    } cases[] = {
        {"as published, over TLS", true, false, nullptr},
        {"changed on the server after publishing", true, true,
         "Hata Oluştu !\r\nHata: İndirilen dosya yayımlanan güncellemeyle aynı değil (SHA-256 "
         "tutmuyor); çalıştırılmadı"},
        {"over plain HTTP", false, false,
         "Hata Oluştu !\r\nHata: Güncelleme yalnızca güvenli "
         "(https) bağlantıyla indirilir: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The "new program" records the arguments it was started with.
        QTemporaryDir dir;
        const QString record = dir.filePath(QStringLiteral("args.txt"));
        const QString exe = dir.filePath(QStringLiteral("yeni.sh"));
        QFile f(exe);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A shell script stands in as the new program. It writes the arguments it gets into the
        // record file.
        f.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\n").arg(record).toUtf8());
        f.close();
        test::TestServer server;
        // The server now expects client version 2, so the window downloads an update before
        // checking the password.
        server.admin({QStringLiteral("set-client-version"), QStringLiteral("2")});
        int code = -1;
        // Publishes the script as the update. The admin output is expected to mention its SHA-256
        // digest.
        const QString published = server.admin({QStringLiteral("set-update"), exe}, &code);
        ASSERT_EQ(code, 0);
        EXPECT_TRUE(published.contains(QStringLiteral("SHA-256 "))) << published.toStdString();
        if (c.changedAfterPublishing) {
            // Appending after publishing changes the downloaded bytes, so they no longer match the
            // published digest.
            ASSERT_TRUE(f.open(QIODevice::Append));
            f.write("echo kotu > /dev/null\n");
            f.close();
        }
        // With TLS the server uses the test certificates. Without it, it serves plain HTTP, and
        // the client's addresses come from pointAt.
        server.start(c.tls ? certs.serverArgs("good") : QStringList());
        test::TestEnvironment env;
        if (c.tls) {
            const QString base = QStringLiteral("https://localhost:%1/").arg(server.port());
            env.set("KAVELTRIM_SERVER_URL", base);
            env.set("KAVELTRIM_WEB_URL", base);
            env.set("KAVELTRIM_IP_URL", base + QStringLiteral("ip.php"));
            env.set("KAVELTRIM_CA_FILE", certs.authority());
        } else {
            env.pointAt(server);
        }
        env.set("KAVELTRIM_WORKSTATION_ID", QString::fromLatin1(test::kDealerWorkstation));
        test::DialogWatcher watcher;
        ExitRecorder exits;
        remote::ServerConnection bagc;
        remote::TSonucBilgisi sbilgi;
        app::Tgirisform form(&bagc, &sbilgi);
        form.show();
        form.adi->setText(QStringLiteral("DEMO"));
        // A wrong password is entered on purpose: the update runs before the password is checked.
        form.sifre->setText(QStringLiteral("yanlis"));
        QTest::keyClick(form.sifre, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !exits.codes.empty(); }, 30000));
        EXPECT_EQ(exits.codes.front(), 0);
        // Where the downloaded program would be saved.
        const QString saved = env.documentsDir() + QStringLiteral("/KaveltrimDornep.exe");
        if (!c.refusal) {
            EXPECT_TRUE(watcher.seen().isEmpty()) << "the password is not looked at";
            ASSERT_TRUE(QFile::exists(saved));
            EXPECT_TRUE(QFileInfo(saved).isExecutable());
            ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(record); }, 10000));
            QFile r(record);
            ASSERT_TRUE(r.open(QIODevice::ReadOnly));
            // The downloaded program is started with the single argument "/silent".
            EXPECT_EQ(r.readAll().trimmed(), QByteArray("/silent"));
        } else {
            ASSERT_FALSE(watcher.seen().isEmpty());
            EXPECT_TRUE(watcher.seen().last().text.startsWith(QString::fromUtf8(c.refusal)))
                << watcher.seen().last().text.toStdString();
            EXPECT_FALSE(QFile::exists(saved));
            // Waits 300 ms, giving any started program time to write its record before checking
            // that none was written.
            QTest::qWait(300);
            EXPECT_FALSE(QFile::exists(record)) << "nothing ran";
        }
    }
}

TEST_F(Login, RefusedDownloadShowsTheErrorAndEnds) {
    // The server asks for version 3. The download fails, the error is shown, and the program ends.
    server.admin({QStringLiteral("set-client-version"), QStringLiteral("3")});
    signIn(test::kDealerWorkstation, QStringLiteral("DEMO"), QStringLiteral("1234"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !exits.codes.empty(); }, 30000));
    ASSERT_FALSE(watcher.seen().isEmpty());
    EXPECT_TRUE(watcher.seen().last().text.startsWith(QStringLiteral("Hata Oluştu !\r\nHata: ")))
        << watcher.seen().last().text.toStdString();
    EXPECT_EQ(watcher.seen().last().title, QStringLiteral("Hata"));
    // A failed download leaves no program file behind.
    EXPECT_FALSE(QFile::exists(env.documentsDir() + QStringLiteral("/KaveltrimDornep.exe")));
}

TEST(Tdosyaindir, NoticeAndProgressLine) {
    // The number passed in appears in the notice as "3-1".
    std::unique_ptr<app::Tdosyaindir> w(app::Tdosyaindir::Yeni(nullptr, 3));
    EXPECT_TRUE(
        w->sLabel1->text().endsWith(QStringLiteral("Lütfen Bekleyiniz...!\r\nVersion: 3-1")));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Dosya İndir"));
    // The notice's colour value 5786691 holds blue, green and red from the high byte down.
    const int renk = 5786691;
    // Polishing applies the style first, so the palette read next holds the colour that was set.
    w->sLabel1->ensurePolished();
    EXPECT_EQ(w->sLabel1->palette().color(QPalette::WindowText),
              QColor(renk & 0xff, (renk >> 8) & 0xff, (renk >> 16) & 0xff));
    // 2.66 × 1048576 = 2789212 bytes after truncation. Half of that is 1394606, which is 50% and
    // 1.33 of 2.66 Mb. The text uses comma decimals.
    const qint64 total = qint64(2.66 * 1024 * 1024);
    EXPECT_EQ(app::Tdosyaindir::ilerlemeMetni(total / 2, total),
              QStringLiteral("Bilgi: %50,00  İndirilen: 1,33/2,66 Mb"));
}

TEST_F(Login, RememberedUserFillsTheFormOnlyWhenTicked) {
    // Writes a remembered user directly, with the box ticked, without signing in.
    system::settings::hatirlananKullaniciYaz(QStringLiteral("DEMO"), QStringLiteral("a1b2"), true);
    app::Tgirisform a(&bagc, &sbilgi);
    EXPECT_EQ(a.adi->text(), QStringLiteral("DEMO"));
    EXPECT_FALSE(a.sifre->text().isEmpty()) << "a placeholder for the key";
    EXPECT_NE(a.sifre->text(), QStringLiteral("a1b2"));
    EXPECT_TRUE(a.benihatirla->isChecked());
    // The placeholder is hidden like a real password.
    EXPECT_EQ(a.sifre->echoMode(), QLineEdit::Password);
    // Another name drops the key and its placeholder.
    QTest::keyClick(a.adi, Qt::Key_X);
    EXPECT_TRUE(a.sifre->text().isEmpty());

    // The same user with the box unticked: the window starts with both fields empty.
    system::settings::hatirlananKullaniciYaz(QStringLiteral("DEMO"), QStringLiteral("a1b2"), false);
    app::Tgirisform b(&bagc, &sbilgi);
    EXPECT_TRUE(b.adi->text().isEmpty());
    EXPECT_TRUE(b.sifre->text().isEmpty());
    EXPECT_FALSE(b.benihatirla->isChecked());
}

TEST_F(Login, EnterOnEmptyFieldsWarns) {
    app::Tgirisform f(&bagc, &sbilgi);
    f.show();
    // Return with both fields empty warns about the name first.
    QTest::keyClick(f.adi, Qt::Key_Return);
    ASSERT_TRUE(watcher.waitFor(1));
    EXPECT_EQ(watcher.seen().last().text, QStringLiteral("Lütfen kullanıcı adını giriniz !"));
    EXPECT_EQ(watcher.seen().last().title, QStringLiteral("Uyarı"));
    QTest::keyClicks(f.adi, QStringLiteral("demo"));
    // The name field converts lower case to upper case as it is typed.
    EXPECT_EQ(f.adi->text(), QStringLiteral("DEMO"));
    QTest::keyClick(f.adi, Qt::Key_Return);
    // With a name present, Return moves on. Return in the empty password field then gives the
    // second warning.
    QTest::keyClick(f.sifre, Qt::Key_Return);
    ASSERT_TRUE(watcher.waitFor(2));
    EXPECT_EQ(watcher.seen().last().text, QStringLiteral("Lütfen kullanıcı şifresini giriniz !"));
    EXPECT_EQ(watcher.seen().last().title, QStringLiteral("Uyarı"));
}

// Over HTTPS the login signs in as over plain HTTP (the address echo, the lookup and the
// session all verified against the deployment's authority); with an authority that did not
// issue the server's certificate it says why and sends nothing.
TEST(LoginOverTls, SignsInAgainstTheTrustedAuthorityAndSaysWhyItRefusesAnother) {
    const auto& certs = test::TestCertificates::get();
    ASSERT_TRUE(certs.made());
    test::TestServer server;
    server.start(certs.serverArgs("good"));
    const QString base = QStringLiteral("https://localhost:%1/").arg(server.port());
    // Both passes use the same server and change only the authority the client trusts.
    for (const bool trusted : {true, false}) {
        SCOPED_TRACE(trusted ? "trusted" : "another authority");
        test::TestEnvironment env;
        env.set("KAVELTRIM_SERVER_URL", base);
        env.set("KAVELTRIM_WEB_URL", base);
        env.set("KAVELTRIM_IP_URL", base + QStringLiteral("ip.php"));
        // The untrusted pass uses an authority that did not issue the server's certificate.
        env.set("KAVELTRIM_CA_FILE", trusted ? certs.authority() : certs.strangerAuthority());
        env.set("KAVELTRIM_WORKSTATION_ID", QString::fromLatin1(test::kDealerWorkstation));
        test::DialogWatcher watcher;
        remote::ServerConnection bagc;
        remote::TSonucBilgisi sbilgi;
        app::Tgirisform form(&bagc, &sbilgi);
        form.show();
        form.adi->setText(QStringLiteral("DEMO"));
        form.sifre->setText(QStringLiteral("1234"));
        QTest::keyClick(form.sifre, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return form.result() == QDialog::Accepted || !watcher.seen().isEmpty(); },
            60000));
        if (trusted) {
            EXPECT_EQ(form.result(), QDialog::Accepted);
            // The connection used for the session is marked as TLS.
            EXPECT_TRUE(bagc.params().tls);
            EXPECT_EQ(sbilgi.CARINO(), 1001);
        } else {
            EXPECT_NE(form.result(), QDialog::Accepted);
            ASSERT_FALSE(watcher.seen().isEmpty());
            EXPECT_EQ(watcher.seen().last().text,
                      QStringLiteral("Sunucunun kimliği doğrulanamadı: localhost sertifikası "
                                     "tanınan bir sertifika makamınca verilmemiş. Bağlantı "
                                     "kurulmadı."));
            EXPECT_TRUE(form.Button1->isEnabled());
        }
    }
    // Exactly one session was opened in the server's log, from the trusted pass. The refused pass
    // opened none.
    EXPECT_EQ(server.query(QStringLiteral("SELECT count(*) FROM oturum_kayitlari WHERE olay = "
                                          "'oturum-acildi'")),
              QStringLiteral("1"));
}
