/*
 * Downloads a new program file, checks it against the hash the server publishes, saves it and
 * starts it, then ends this program. Yeni builds the window and sets the target address. Showing
 * or activating the window queues FormActivate, and basladi lets it run only once. FormActivate
 * requires https, fetches "<address>.sha256" through indir, downloads the file with progress,
 * compares SHA-256, writes the file atomically and launches it detached with "/silent". Every
 * failure goes through NetHTTPClient1RequestError, which shows the reason and ends the program.
 */
#include "app/Tdosyaindir.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/ProgramExit.h"
#include "platform/widgets/Fonts.h"
#include "system/identity/Kimlik.h"
#include "system/settings/Dagitim.h"

namespace kv::app {

namespace {
// Shown after the server's version in the label, so the text reads "Version: <server>-<client>".
constexpr int kClientVersion = 1;
// Transfer timeout in milliseconds: a reply that moves no data for 60000 ms (one minute) ends with
// an error.
constexpr int kTimeoutMs = 60000;
}  // namespace

Tdosyaindir::Tdosyaindir(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("dosyaindir"));
    setWindowTitle(QStringLiteral("Dosya İndir"));
    // The flags leave only a title bar with no system buttons, so the window stays up until the
    // program ends.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setFixedSize(543, 309);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    sLabel1 = new QLabel(this);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    sLabel1->setAlignment(Qt::AlignCenter);
    sLabel1->setWordWrap(true);
    sLabel1->setFont(platform::uiFont(27));
    sLabel1->setStyleSheet(QStringLiteral("color: #434c58;"));
    // Stretch 1 gives the message all the height above the panel, which is fixed at 58 px.
    v->addWidget(sLabel1, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(58);
    auto* pv = new QVBoxLayout(Panel1);
    pv->setContentsMargins(8, 4, 8, 8);
    bilgi = new QLabel(Panel1);
    bilgi->setObjectName(QStringLiteral("bilgi"));
    bilgi->setFont(platform::uiFont(13, true));
    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    pv->addWidget(bilgi);
    pv->addWidget(ProgressBar1, 1);
    v->addWidget(Panel1);
}

// The only way to build the window, because the constructor is private.
Tdosyaindir* Tdosyaindir::Yeni(QWidget* owner, int version) {
    auto* w = new Tdosyaindir(owner);
    w->sLabel1->setText(
        QStringLiteral("Kaveltrim Online Sipariş (Dornep) Programının\r\nYeni versiyonu "
                       "indirilecektir\r\nLütfen Bekleyiniz...!\r\nVersion: ") +
        QString::number(version) + QLatin1Char('-') + QString::number(kClientVersion));
    // The scheme of this address decides whether FormActivate goes on.
    w->adres_ = QUrl(system::settings::webAdresi() + QStringLiteral("exe/KaveltrimDornep.exe"));
    w->basladi = false;
    return w;
}

QString Tdosyaindir::yerelDosya() {
    return system::identity::BelgelerKlasoru() + QStringLiteral("/KaveltrimDornep.exe");
}

QString Tdosyaindir::ilerlemeMetni(qint64 received, qint64 total) {
    QLocale loc;
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    // total must be above zero, which the progress handler checks. Example: 5242880 of 10485760
    // bytes gives "Bilgi: %50.00  İndirilen: 5.00/10.00 Mb", with the decimal separator taken from
    // the default locale.
    const double yuzde = double(received) / double(total) * 100.0;
    const auto mb = [](qint64 b) { return double(b) / 1024.0 / 1024.0; };
    return QStringLiteral("Bilgi: %") + loc.toString(yuzde, 'f', 2) +
           QStringLiteral("  İndirilen: ") + loc.toString(mb(received), 'f', 2) + QLatin1Char('/') +
           loc.toString(mb(total), 'f', 2) + QStringLiteral(" Mb");
}

void Tdosyaindir::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The download starts once the window is on screen.
    QTimer::singleShot(0, this, &Tdosyaindir::FormActivate);
}

bool Tdosyaindir::event(QEvent* e) {
    // Each activation queues FormActivate again; basladi makes every call after the first return
    // at once.
    if (e->type() == QEvent::WindowActivate)
        QTimer::singleShot(0, this, &Tdosyaindir::FormActivate);
    return QDialog::event(e);
}

void Tdosyaindir::NetHTTPClient1ReceiveData(qint64 received, qint64 total) {
    // total is -1 when the size is unknown and may be 0 early on; skipping both cases avoids
    // dividing by zero.
    if (total <= 0)
        return;
    bilgi->setText(ilerlemeMetni(received, total));
    // QProgressBar takes int, so sizes above INT_MAX are clamped and the bar then shows full.
    ProgressBar1->setMaximum(int(qMin<qint64>(total, INT_MAX)));
    ProgressBar1->setValue(int(qMin<qint64>(received, INT_MAX)));
}

void Tdosyaindir::NetHTTPClient1RequestError(const QString& hata) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Hata"),
                    QStringLiteral("Hata Oluştu !\r\nHata: ") + hata, QMessageBox::Ok, this);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("Tamam"));
    box.exec();
    // After the user presses OK on any error, the program ends with code 0.
    platform::endProgram(0);
}

QByteArray Tdosyaindir::indir(const QUrl& adres, QString& hata, bool ilerleme) {
    QNetworkAccessManager nam;
    // Redirects from https to http are refused, so the https check in FormActivate also covers the
    // final location.
    nam.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkRequest req(adres);
    req.setTransferTimeout(kTimeoutMs);
    req.setRawHeader("Accept",
                     "text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,image/"
                     "apng,*/*;q=0.8");
    req.setRawHeader("Accept-Language", "en-US,tr-TR;q=0.8,tr;q=0.6,en;q=0.4");
    req.setHeader(QNetworkRequest::UserAgentHeader,
                  QByteArrayLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 "
                                    "(KHTML, like Gecko) Chrome/60.0.3112.32 Safari/537.36"));
    req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);

    QNetworkReply* reply = nam.get(req);
    if (ilerleme) {
        connect(reply, &QNetworkReply::downloadProgress, this,
                &Tdosyaindir::NetHTTPClient1ReceiveData);
    }
    // The request is waited for here; the loop keeps the window painted meanwhile.
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The nested loop keeps handling window events, so the event override can queue FormActivate
    // during a download; basladi stops it from running twice.
    loop.exec();

    // Without an HTTP response the status is 0, but the error branch catches that case first.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QByteArray veri;
    if (reply->error() != QNetworkReply::NoError) {
        hata = reply->errorString();
    } else if (status < 200 || status > 299) {
        // An error page is not a program: a status other than success is reported, not run.
        hata = QStringLiteral("Sunucu %1 cevabı verdi").arg(status);
    } else {
        // The whole body is kept in memory, and the same bytes are hashed and then written.
        veri = reply->readAll();
    }
    reply->deleteLater();
    return veri;
}

void Tdosyaindir::FormActivate() {
    if (basladi)
        return;
    // Set before any waiting, so calls that re-enter during the nested event loops stop here.
    basladi = true;

    const QString dosya = yerelDosya();
    // Any earlier download at this path is removed first.
    if (QFile::exists(dosya))
        QFile::remove(dosya);

    // A program is run only when it came over TLS and is, to the byte, the file the server
    // published: its SHA-256 is fetched first and the download checked against it.
    if (adres_.scheme() != QLatin1String("https")) {
        NetHTTPClient1RequestError(
            QStringLiteral("Güncelleme yalnızca güvenli (https) bağlantıyla indirilir: %1")
                .arg(adres_.toString()));
        return;
    }
    QString hata;
    const QByteArray ozetMetni = indir(QUrl(adres_.toString() + QStringLiteral(".sha256")), hata);
    // Trimming and lowercasing let a trailing newline or uppercase hex still match toHex(), which
    // is lowercase.
    const QByteArray yayimlanan = ozetMetni.trimmed().toLower();
    if (!hata.isEmpty()) {
        NetHTTPClient1RequestError(hata);
        return;
    }
    // A SHA-256 digest is 32 bytes, which is 64 hex characters. Text in any other form, such as a
    // digest followed by a file name, fails this check.
    if (yayimlanan.size() != 64 || !std::all_of(yayimlanan.begin(), yayimlanan.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        })) {
        NetHTTPClient1RequestError(QStringLiteral("Sunucu güncellemenin özetini vermedi"));
        return;
    }
    // hata is still empty here, because the earlier check returns on any error.
    const QByteArray veri = indir(adres_, hata, true);
    if (!hata.isEmpty()) {
        NetHTTPClient1RequestError(hata);
        return;
    }
    if (QCryptographicHash::hash(veri, QCryptographicHash::Sha256).toHex() != yayimlanan) {
        NetHTTPClient1RequestError(
            QStringLiteral("İndirilen dosya yayımlanan güncellemeyle aynı değil (SHA-256 "
                           "tutmuyor); çalıştırılmadı"));
        return;
    }

    QDir().mkpath(system::identity::BelgelerKlasoru());
    QSaveFile f(dosya);
    // QSaveFile writes to a temporary file and renames it on commit, so nothing appears at dosya
    // unless every byte was written.
    if (!f.open(QIODevice::WriteOnly) || f.write(veri) != veri.size() || !f.commit()) {
        NetHTTPClient1RequestError(QStringLiteral("%1 yazılamadı").arg(dosya));
        return;
    }
    // Execute bits are added for the owner, user and group so the file can be started on systems
    // that check them.
    QFile::setPermissions(dosya, QFile::permissions(dosya) | QFileDevice::ExeOwner |
                                     QFileDevice::ExeUser | QFileDevice::ExeGroup);
    // Detached, so the new program outlives this one; its working folder is the documents folder.
    if (!QProcess::startDetached(dosya, {QStringLiteral("/silent")},
                                 system::identity::BelgelerKlasoru())) {
        NetHTTPClient1RequestError(QStringLiteral("%1 başlatılamadı").arg(dosya));
        return;
    }
    // Reached only after a successful launch.
    platform::endProgram(0);
}

}  // namespace kv::app
