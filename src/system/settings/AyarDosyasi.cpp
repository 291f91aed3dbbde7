#include "system/settings/AyarDosyasi.h"

#include <QFile>
#include <QSaveFile>

#include "system/identity/Kimlik.h"
#include "system/settings/IniDosyasi.h"

namespace kv::system::settings {

namespace {

const QString kBolum = QStringLiteral("kullanici");
const QString kIsim = QStringLiteral("isim");
const QString kSifre = QStringLiteral("sifre");
const QString kCihaz = QStringLiteral("cihaz");
const QString kHatirla = QStringLiteral("hatırla");

}  // namespace

QString ayarDosyasiYolu() {
    return identity::VeriKlasoru() + QStringLiteral("/ayar.ini");
}

HatirlananKullanici hatirlananKullaniciOku() {
    HatirlananKullanici k;
    QFile f(ayarDosyasiYolu());
    if (!f.exists())
        return k;
    k.dosyaVar = true;
    if (!f.open(QIODevice::ReadOnly))
        return k;  // unreadable: every key takes its default
    const IniDosyasi ini(f.readAll());
    if (const auto v = ini.oku(kBolum, kHatirla)) {
        // A boolean is a whole number, 0 for false; anything else that is not a number
        // cannot be read and leaves the default.
        bool ok = false;
        const qlonglong n = v->toLongLong(&ok);
        if (ok)
            k.hatirla = n != 0;
    }
    k.isim = ini.oku(kBolum, kIsim).value_or(QString());
    k.cihaz = ini.oku(kBolum, kCihaz).value_or(QString());
    k.sifre = ini.oku(kBolum, kSifre).value_or(QString());
    return k;
}

bool hatirlananKullaniciYaz(const QString& isim, const QString& cihaz, bool hatirla) {
    const QString yol = ayarDosyasiYolu();
    // Other sections and keys someone put into the file stay as they are.
    IniDosyasi ini;
    {
        QFile eski(yol);
        if (eski.open(QIODevice::ReadOnly))
            ini = IniDosyasi(eski.readAll());
    }
    ini.yaz(kBolum, kIsim, isim);
    ini.sil(kBolum, kSifre);
    if (cihaz.isEmpty())
        ini.sil(kBolum, kCihaz);
    else
        ini.yaz(kBolum, kCihaz, cihaz);
    ini.yaz(kBolum, kHatirla, hatirla ? QStringLiteral("1") : QStringLiteral("0"));

    QSaveFile f(yol);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The key signs in as the user: nobody else on the computer may read it.
    if (!f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    const QByteArray data = ini.metin();
    if (f.write(data) != data.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

}  // namespace kv::system::settings
