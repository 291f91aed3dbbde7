#include "desk/RaporAl.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include "common/MesajKutusu.h"
#include "platform/MemTable.h"
#include "remote/RemoteError.h"
#include "remote/TServerMethods1Client.h"
#include "system/identity/Kimlik.h"

namespace kv::desk {

namespace {

RaporAcici& acici() {
    static RaporAcici a;
    return a;
}

double gunSayisi(const QDate& d) {
    return double(QDate(1899, 12, 30).daysTo(d));
}

void uyar(const QString& metin) {
    common::MesajKutusu(metin, common::MesajTuru::Uyari, QMessageBox::Ok, 2);
}

}  // namespace

RaporAcici setRaporAcici(RaporAcici a) {
    RaporAcici eski = std::move(acici());
    acici() = std::move(a);
    return eski;
}

QString RaporDosyasi(const RaporIstegi& istek) {
    return QDir(system::identity::BelgelerKlasoru())
        .filePath(QStringLiteral("rapor%1.pdf").arg(qint64(istek.raporno) + istek.carino));
}

QString TopluSaticiAdi(const remote::TSonucBilgisi& bilgim) {
    return bilgim.MusteriTipi() == 1 ? bilgim.ADI() : QStringLiteral(".");
}

QString RaporKaydet(const QString& dosya, const QByteArray& belge, qint64 boyut) {
    if (boyut <= 0 || belge.size() != boyut)
        return QStringLiteral("Rapor alınamadı: sunucudan eksik ya da boş bir belge geldi.");
    QSaveFile f(dosya);
    if (!f.open(QIODevice::WriteOnly) || f.write(belge) != belge.size() || !f.commit())
        return QStringLiteral("Rapor kaydedilemedi: %1").arg(QDir::toNativeSeparators(dosya));
    return QString();
}

bool RaporAl(remote::ServerConnection& bag, const remote::TSonucBilgisi& bilgim,
             const RaporIstegi& istek) {
    const QString dosya = RaporDosyasi(istek);
    // An older report of the same name is never opened in place of a failed new one.
    if (QFile::exists(dosya) && !QFile::remove(dosya)) {
        uyar(QStringLiteral("Eski rapor dosyası silinemedi: %1")
                 .arg(QDir::toNativeSeparators(dosya)));
        return false;
    }
    QByteArray belge;
    qint64 boyut = 0;
    try {
        bag.open();
        remote::TServerMethods1Client proxy(&bag);
        const QByteArray* akis = proxy.RaporGetir(
            istek.raporno, istek.raporno, bilgim.Sirano(), istek.carino, istek.saticiadi,
            gunSayisi(istek.tarih1), gunSayisi(istek.tarih2), boyut);
        if (akis)
            belge = *akis;
        bag.close();
    } catch (const remote::RemoteError& e) {
        bag.close();
        uyar(QStringLiteral("Rapor alınamadı: %1").arg(e.message()));
        return false;
    }
    if (const QString hata = RaporKaydet(dosya, belge, boyut); !hata.isEmpty()) {
        uyar(hata);
        return false;
    }
    const bool acildi = acici() ? acici()(dosya) : PdfGoruntuleyicideAc(dosya);
    if (!acildi) {
        common::MesajKutusu(GoruntuleyiciYokMesaji(dosya), common::MesajTuru::Bilgi,
                            QMessageBox::Ok, 2);
    }
    return true;
}

QString GoruntuleyiciYokMesaji(const QString& dosya) {
    return QStringLiteral(
               "Rapor kaydedildi; bu bilgisayarda PDF dosyalarını açacak bir program "
               "bulunamadı.\nRaporu buradan açabilirsiniz:\n%1")
        .arg(QDir::toNativeSeparators(dosya));
}

bool PdfGoruntuleyicideAc(const QString& dosya) {
    // The desktop's launcher starts even where no program is set for PDF files, and then
    // fails unseen: its MIME database is asked first.
    const QString mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (!mime.isEmpty()) {
        QProcess sor;
        sor.start(mime, {QStringLiteral("query"), QStringLiteral("default"),
                         QStringLiteral("application/pdf")});
        if (sor.waitForFinished(3000) && sor.exitStatus() == QProcess::NormalExit &&
            sor.readAllStandardOutput().trimmed().isEmpty()) {
            return false;
        }
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(dosya));
}

}  // namespace kv::desk
