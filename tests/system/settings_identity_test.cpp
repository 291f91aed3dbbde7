/*
 * Tests the client's settings file, its workstation identity, its external address and its
 * built-in server addresses. The settings and folder tests run inside a TestEnvironment, so the
 * data, documents and desktop folders and the server variables point at a temporary folder and are
 * restored when it goes. The identity tests pass a built folder tree, shaped like sysfs and udev,
 * to the functions that read disks and adapters. The echo page test uses a real server that the
 * environment is pointed at.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/TestServer.h"
#include "system/identity/Kimlik.h"
#include "system/settings/AyarDosyasi.h"
#include "system/settings/Dagitim.h"

using namespace kv::system;

namespace {

// Creates the missing parent folders first. The ASSERT only returns from this helper; it does not
// end the calling test.
void write(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

}  // namespace

// With no file yet, remembering is on and the name is empty. The path follows KAVELTRIM_DATA_DIR,
// which TestEnvironment has set to its own data folder.
TEST(AyarDosyasi, FirstStartWithoutAFileKeepsTheDesignState) {
    kv::test::TestEnvironment env;
    const settings::HatirlananKullanici k = settings::hatirlananKullaniciOku();
    EXPECT_FALSE(k.dosyaVar);
    EXPECT_TRUE(k.hatirla);
    EXPECT_TRUE(k.isim.isEmpty());
    EXPECT_EQ(settings::ayarDosyasiYolu(), env.dataDir() + QStringLiteral("/ayar.ini"));
}

// The password is never written: a file an older version left with one (and readable by
// everyone) gives it to the login once, and the next write removes it and closes the file to
// its owner. The remembered key is written only when given.
TEST(AyarDosyasi, NeverWritesAPasswordAndOnlyItsOwnerMayReadTheFile) {
    kv::test::TestEnvironment env;
    const QString path = settings::ayarDosyasiYolu();
    write(path, "[kullanici]\nisim=DEMO\nsifre=1234\nhatırla=1\n");
    // Mode 0644 makes the file readable by others, so the first write must narrow it to 0600.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther));
    EXPECT_EQ(settings::hatirlananKullaniciOku().sifre, QStringLiteral("1234"));

    const auto text = [&] {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll());
    };
    struct Case {
        const char* cihaz;
        bool hatirla;
        const char* expected;
    };
    // The cases run in order on the same file. The first write drops the old sifre line. The
    // second adds the device key, and the third, with an empty device, leaves that key out again.
    const Case cases[] = {
        {"", false, "[kullanici]\nisim=ÇAĞRI\nhatırla=0\n"},
        {"a1b2", true, "[kullanici]\nisim=ÇAĞRI\nhatırla=1\ncihaz=a1b2\n"},
        {"", true, "[kullanici]\nisim=ÇAĞRI\nhatırla=1\n"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(settings::hatirlananKullaniciYaz(QStringLiteral("ÇAĞRI"),
                                                     QString::fromUtf8(c.cihaz), c.hatirla));
        EXPECT_EQ(text(), QString::fromUtf8(c.expected));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        // Masking with 0777 keeps only the permission bits; 0600 is read and write for the owner
        // alone.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        const settings::HatirlananKullanici k = settings::hatirlananKullaniciOku();
        EXPECT_EQ(k.cihaz, QString::fromUtf8(c.cihaz));
        EXPECT_EQ(k.hatirla, c.hatirla);
        EXPECT_TRUE(k.sifre.isEmpty());
    }
}

TEST(AyarDosyasi, MissingOrUnreadableKeysTakeTheirDefaults) {
    kv::test::TestEnvironment env;
    // "evet" is not read as a boolean, so hatırla keeps its default of true. A sifre key in
    // another section is not taken for the password.
    write(settings::ayarDosyasiYolu(), "[kullanici]\nisim=AHMET\nhatırla=evet\n[baska]\nsifre=X\n");
    const settings::HatirlananKullanici k = settings::hatirlananKullaniciOku();
    EXPECT_TRUE(k.hatirla);
    EXPECT_EQ(k.isim, QStringLiteral("AHMET"));
    EXPECT_TRUE(k.sifre.isEmpty());
}

TEST(AyarDosyasi, ValuesReadBackUnchangedAndOtherLinesStay) {
    kv::test::TestEnvironment env;
    // A file someone edited: a byte-order mark, a comment, another section, spaces around "=".
    write(settings::ayarDosyasiYolu(),
          "\xEF\xBB\xBF; elle yazıldı\r\n[KULLANICI]\r\nISIM = eski\r\nhatırla = 0\r\n\r\n"
          "[pencere]\r\ngenislik=1024\r\n");
    // The section and key names are matched whatever their case, and the spaces around "=" and the
    // CRLF line ends are dropped.
    EXPECT_EQ(settings::hatirlananKullaniciOku().isim, QStringLiteral("eski"));
    EXPECT_FALSE(settings::hatirlananKullaniciOku().hatirla);

    // Each value covers one case: Turkish letters, spaces at both ends, quotes, the INI characters
    // = ; # [ ], and empty. Each must read back exactly as written, as both the name and the
    // device.
    const QString values[] = {QStringLiteral("ÇAĞRI ŞİMŞEK ığüöİ"),
                              QStringLiteral("  iki yanı boş "), QStringLiteral("\"tırnaklı\""),
                              QStringLiteral("a=b;c#d[e]"), QString()};
    for (const QString& v : values) {
        ASSERT_TRUE(settings::hatirlananKullaniciYaz(v, v, true));
        const settings::HatirlananKullanici k = settings::hatirlananKullaniciOku();
        EXPECT_EQ(k.isim, v);
        EXPECT_EQ(k.cihaz, v);
        EXPECT_TRUE(k.hatirla);
    }
    QFile f(settings::ayarDosyasiYolu());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // The comment and the other section survive the rewrite with "\n" line ends. The old ISIM key
    // is replaced rather than joined by a second one.
    EXPECT_TRUE(text.contains(QStringLiteral("; elle yazıldı\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("[pencere]\ngenislik=1024\n")));
    EXPECT_EQ(text.count(QStringLiteral("isim="), Qt::CaseInsensitive), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("hatırla=1")));
}

TEST(Kimlik, DiskSerialWithBlanksBecomesOneUpperCaseWord) {
    QTemporaryDir root;
    // The loop device's serial is not used. Blanks are removed and letters raised, so "  wd-wx
    // 1234 abcd  " gives WD-WX1234ABCD, taken before eth0's address.
    write(root.filePath(QStringLiteral("block/loop0/serial")), "LOOPSERIAL\n");
    write(root.filePath(QStringLiteral("block/sda/device/serial")), "  wd-wx 1234 abcd  \n");
    write(root.filePath(QStringLiteral("class/net/eth0/address")), "52:54:00:ab:cd:ef\n");
    EXPECT_EQ(identity::BilgisayarIdAl(root.path(), root.path()), QStringLiteral("WD-WX1234ABCD"));
}

TEST(Kimlik, UdevSerialWhenSysfsHasNone) {
    QTemporaryDir root;
    // The disk's dev number 259:0 names the udev record b259:0. ID_SERIAL_SHORT "s4ewnf0m 123"
    // gives S4EWNF0M123, not ID_SERIAL.
    write(root.filePath(QStringLiteral("block/nvme0n1/dev")), "259:0\n");
    write(root.filePath(QStringLiteral("udev/b259:0")),
          "S:disk/by-id/x\nE:ID_SERIAL=Samsung_SSD_S4EWNF0M\nE:ID_SERIAL_SHORT=s4ewnf0m 123\n");
    EXPECT_EQ(identity::BilgisayarIdAl(root.path(), root.filePath(QStringLiteral("udev"))),
              QStringLiteral("S4EWNF0M123"));
}

TEST(Kimlik, AdapterAddressWhenNoDiskSerialSkippingZeroAddresses) {
    QTemporaryDir root;
    // Neither the vda disk nor the optical drive sr0 gives an identity. The all-zero addresses, lo
    // and gre0's four-byte address are passed over. wlan0's address comes back with dashes and in
    // upper case.
    write(root.filePath(QStringLiteral("block/vda/dev")), "254:0\n");  // no serial anywhere
    write(root.filePath(QStringLiteral("block/sr0/device/serial")), "CDROM1\n");
    write(root.filePath(QStringLiteral("class/net/dummy0/address")), "00:00:00:00:00:00\n");
    write(root.filePath(QStringLiteral("class/net/gre0/address")), "00:00:00:00\n");  // a tunnel
    write(root.filePath(QStringLiteral("class/net/lo/address")), "00:00:00:00:00:00\n");
    write(root.filePath(QStringLiteral("class/net/wlan0/address")), "52:54:00:ab:cd:ef\n");
    write(root.filePath(QStringLiteral("class/net/wlan1/address")), "52:54:00:00:00:01\n");
    EXPECT_EQ(identity::BilgisayarIdAl(root.path(), root.path()),
              QStringLiteral("52-54-00-AB-CD-EF"));

    // Only zero addresses: no identity rather than one every such machine would share.
    QFile::remove(root.filePath(QStringLiteral("class/net/wlan0/address")));
    QFile::remove(root.filePath(QStringLiteral("class/net/wlan1/address")));
    // The adapter reader throws, but BilgisayarIdAl turns that into an empty identity.
    EXPECT_THROW(identity::MacAdresiAl(root.path()), std::exception);
    EXPECT_EQ(identity::BilgisayarIdAl(root.path(), root.path()), QString());

    QTemporaryDir bare;
    // An empty tree gives no disk serial (a throw) and no identity at all.
    EXPECT_THROW(identity::DiskSeriNoAl(bare.path(), bare.path()), std::exception);
    EXPECT_EQ(identity::BilgisayarIdAl(bare.path(), bare.path()), QString());
}

TEST(Kimlik, EnvironmentOverridesAndFolders) {
    kv::test::TestEnvironment env;
    // The variable takes the place of anything read from the hardware.
    env.set("KAVELTRIM_WORKSTATION_ID", QStringLiteral("KVTEST-1"));
    EXPECT_EQ(identity::BilgisayarIdAl(), QStringLiteral("KVTEST-1"));
    EXPECT_EQ(identity::BelgelerKlasoru(), env.documentsDir());
    const QString sub = env.dataDir() + QStringLiteral("/yeni/kaveltrimdornep");
    env.set("KAVELTRIM_DATA_DIR", sub);
    EXPECT_FALSE(QDir(sub).exists());
    // The data folder is created on the first call, and the next call gives the same path.
    EXPECT_EQ(identity::VeriKlasoru(), sub);
    EXPECT_TRUE(QDir(sub).exists()) << "created on first use";
    EXPECT_EQ(identity::VeriKlasoru(), sub);
    EXPECT_FALSE(identity::BilgisayarAdiAl().isEmpty());
    EXPECT_FALSE(identity::KullaniciAdiAl().isEmpty());
    EXPECT_FALSE(identity::IcIpAl().isEmpty());
}

using EchoPage = kv::test::ServerTest;

TEST_F(EchoPage, DisIpAlReadsTheEchoPageAndGivesUpOnADeadOne) {
    // ipAdresi is KAVELTRIM_IP_URL, which pointAt set to the server's ip.php. The server sees the
    // loopback address.
    EXPECT_EQ(identity::DisIpAl(settings::ipAdresi()), QStringLiteral("127.0.0.1"));
    const QString dead = settings::ipAdresi();
    server.stop();
    // With the server stopped, the page gives an empty string rather than a failure.
    EXPECT_EQ(identity::DisIpAl(dead, 2), QString());
}

TEST(Dagitim, BuiltInAddressesAndTheirOverrides) {
    kv::test::TestEnvironment env;
    for (const char* v : {"KAVELTRIM_SERVER_HOST", "KAVELTRIM_SERVER_PORT", "KAVELTRIM_WEB_URL"}) {
        // Empty values count as unset, so the built-in host, port and web address apply.
        env.set(v, QString());
    }
    EXPECT_EQ(settings::sunucuHost(), QStringLiteral("localhost"));
    EXPECT_EQ(settings::sunucuPort(), QStringLiteral("9090"));
    EXPECT_EQ(settings::webAdresi(), QStringLiteral("http://localhost:9090/"));
    env.set("KAVELTRIM_SERVER_HOST", QStringLiteral("sunucu.kaveltrim.com.tr"));
    // The web address given without a slash gains one. Its host part is the site name.
    env.set("KAVELTRIM_WEB_URL", QStringLiteral("http://www.kaveltrim.com.tr"));
    kv::remote::ServerConnection c;
    // The host reaches the connection's parameters, which are checked here through a clone.
    settings::sunucuAdresiniAyarla(c);
    EXPECT_EQ(c.clone()->params().hostName, QStringLiteral("sunucu.kaveltrim.com.tr"));
    EXPECT_EQ(settings::webAdresi(), QStringLiteral("http://www.kaveltrim.com.tr/"));
    EXPECT_EQ(settings::webSitesiAdi(), QStringLiteral("www.kaveltrim.com.tr"));
}
