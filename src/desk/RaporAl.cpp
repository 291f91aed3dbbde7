/*
 * Fetches one desk report through the desk service and turns the answer into a PDF file. RaporAl
 * first removes an older file of the report's name, then asks for the report. On the answer it
 * checks and saves the document with RaporKaydet and opens it. For opening, the handler set by
 * setRaporAcici is used when there is one, PdfGoruntuleyicideAc otherwise. That handler lives in
 * one function-local static shared by every call. `bitti` is called before the closing message
 * boxes, so a caller can lift its busy state before a modal box appears.
 */
#include "desk/RaporAl.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include "common/MesajKutusu.h"
#include "system/identity/Kimlik.h"

namespace kv::desk {

namespace {

// Created on first use and empty until setRaporAcici sets it.
RaporAcici& acici() {
    static RaporAcici a;
    return a;
}

void uyar(const QString& metin) {
    common::MesajKutusu(metin, common::MesajTuru::Uyari, QMessageBox::Ok, 2);
}

}  // namespace

RaporAcici setRaporAcici(RaporAcici a) {
    // The old handler is moved out before the new one moves in, so the caller gets it back to
    // restore later. Passing an empty function returns to the desktop viewer.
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
    // A size of zero or less is rejected, as is a length mismatch: an announced 5000 bytes with
    // 4096 received returns this message and writes nothing.
    if (boyut <= 0 || belge.size() != boyut)
        return QStringLiteral("Rapor alınamadı: sunucudan eksik ya da boş bir belge geldi.");
    // QSaveFile writes to a temporary file and replaces dosya only on commit, so a failed write
    // leaves no file under that name.
    QSaveFile f(dosya);
    if (!f.open(QIODevice::WriteOnly) || f.write(belge) != belge.size() || !f.commit())
        return QStringLiteral("Rapor kaydedilemedi: %1").arg(QDir::toNativeSeparators(dosya));
    return QString();
}

bool RaporAl(QObject* pencere, const service::MasaServisi& masa, const RaporIstegi& istek,
             std::function<void(bool kaydedildi)> bitti) {
    const QString dosya = RaporDosyasi(istek);
    // An older report of the same name is never opened in place of a failed new one.
    if (QFile::exists(dosya) && !QFile::remove(dosya)) {
        uyar(QStringLiteral("Eski rapor dosyası silinemedi: %1")
                 .arg(QDir::toNativeSeparators(dosya)));
        return false;
    }
    masa.rapor(
        pencere, istek,
        [dosya, bitti = std::move(bitti)](service::Sonuc<service::RaporBelgesi> sonuc) {
            const auto bit = [&](bool kaydedildi) {
                if (bitti)
                    bitti(kaydedildi);
            };
            // `bitti` comes before the message box, so the caller's busy state ends first.
            if (sonuc.hata) {
                bit(false);
                uyar(QStringLiteral("Rapor alınamadı: %1")
                         .arg(service::MasaServisi::mesaj(*sonuc.hata)));
                return;
            }
            if (const QString hata = RaporKaydet(dosya, sonuc.deger->belge, sonuc.deger->boyut);
                !hata.isEmpty()) {
                bit(false);
                uyar(hata);
                return;
            }
            // A handler set through setRaporAcici takes precedence over the desktop viewer.
            const bool acildi = acici() ? acici()(dosya) : PdfGoruntuleyicideAc(dosya);
            // The file was saved, so `bitti` gets true even when no viewer starts.
            bit(true);
            if (!acildi) {
                common::MesajKutusu(GoruntuleyiciYokMesaji(dosya), common::MesajTuru::Bilgi,
                                    QMessageBox::Ok, 2);
            }
        });
    // True only means the request went out; the outcome arrives later through `bitti`.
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
        // Only a query that finishes normally within 3 seconds with empty output counts as no
        // handler. A timeout, a crash or a failed start falls through to openUrl.
        if (sor.waitForFinished(3000) && sor.exitStatus() == QProcess::NormalExit &&
            sor.readAllStandardOutput().trimmed().isEmpty()) {
            return false;
        }
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(dosya));
}

}  // namespace kv::desk
