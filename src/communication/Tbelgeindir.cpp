/*
 * Downloads one document in a dialog and saves it on the desktop. On the first show, FormActivate
 * starts indir, which calls BelgeIndir2 on a worker using the shared connection bag. It hands the
 * bytes, the announced size and the name to indirilenIsle on the UI thread, which copies them in
 * 1024-byte chunks with progress, checks the size and passes them to kaydet. kaydet picks a free
 * name or one holding identical content, writes through QSaveFile and opens the file. calisiyor_
 * blocks closing from the start of indir until a save or sonlandir; indirildi prevents a second
 * download when the window is shown again.
 */
#include "communication/Tbelgeindir.h"

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <optional>

#include "platform/BackgroundCall.h"
#include "platform/ChunkedRead.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/SystemSound.h"
#include "remote/RemoteError.h"
#include "remote/TServerMethods1Client.h"
#include "system/identity/Kimlik.h"

namespace kv::communication {

namespace {

// The chunk size for the copy; each chunk updates the progress once.
constexpr qint64 kParca = 1024;

// A function-local static, so the opener set by setDosyaAcici applies to every window. While it is
// empty, the desktop's default program opens the file.
std::function<void(const QString&)>& dosyaAcici() {
    static std::function<void(const QString&)> acici;
    return acici;
}

// A failure of the download, with the name of its kind for the information line.
struct IndirmeHatasi {
    QString tur;
    QString mesaj;
};

// How long the notice of a saved document stays up before the window closes itself.
constexpr int kOkumaSuresiMs = 5000;
// The highest copy number tried, so "ad (999).uzantı" is the last name.
constexpr int kEnFazlaKopya = 999;

// "ad.uzantı" as "ad (n).uzantı"; a name without an extension as "ad (n)".
QString numaraliAd(const QString& adi, int n) {
    // nokta > 0 keeps a leading dot as part of the name. ".profile" becomes ".profile (2)",
    // "rapor.pdf" becomes "rapor (2).pdf" and "a.tar.gz" becomes "a.tar (2).gz".
    const int nokta = adi.lastIndexOf(QLatin1Char('.'));
    const QString ek = QStringLiteral(" (%1)").arg(n);
    return nokta > 0 ? adi.left(nokta) + ek + adi.mid(nokta) : adi + ek;
}

bool ayniIcerik(const QString& yol, const QByteArray& veri) {
    QFile f(yol);
    // The sizes are compared first, so a file of another length is never opened or read.
    return f.size() == veri.size() && f.open(QIODevice::ReadOnly) && f.readAll() == veri;
}

// Where the document goes in the folder: under its own name when that is free or already
// holds these very bytes (`varmis` then), else under the first of "ad (2).uzantı",
// "ad (3).uzantı", ... that is; an existing file of other content is never replaced. Empty
// when every name is taken.
QString kayitYolu(const QDir& klasor, const QString& adi, const QByteArray& veri, bool& varmis) {
    for (int n = 1; n <= kEnFazlaKopya; ++n) {
        // n == 1 is the plain name; the first numbered name is "(2)".
        const QString yol = klasor.filePath(n == 1 ? adi : numaraliAd(adi, n));
        const QFileInfo bilgi(yol);
        // A dangling symbolic link reports exists() as false but still holds the name, so it is
        // skipped.
        if (!bilgi.exists() && !bilgi.isSymLink()) {
            varmis = false;
            return yol;
        }
        // A directory, or a file of other content, under this name moves the search on to the next
        // number.
        if (bilgi.isFile() && ayniIcerik(yol, veri)) {
            varmis = true;
            return yol;
        }
    }
    return QString();
}

}  // namespace

Tbelgeindir::Tbelgeindir(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("belgeindir"));
    setWindowTitle(QStringLiteral("Dosya İndir"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    resize(494, 272);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(10, 10, 10, 6);
    sLabel1 = new QLabel(this);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    sLabel1->setAlignment(Qt::AlignCenter);
    sLabel1->setWordWrap(true);
    sLabel1->setFont(platform::uiFont(20));
    sLabel1->setStyleSheet(QStringLiteral("color: rgb(67, 76, 88);"));
    v->addWidget(sLabel1, 1);
    bilgi = new QLabel(this);
    bilgi->setObjectName(QStringLiteral("bilgi"));
    bilgi->setFont(platform::uiFont(13, true));
    bilgi->setWordWrap(true);
    v->addWidget(bilgi);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    v->addWidget(ProgressBar1);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* h = new QHBoxLayout(Panel1);
    h->setContentsMargins(0, 0, 0, 0);
    h->addStretch(1);
    Button1 = new QPushButton(QStringLiteral("Kapat"), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setMinimumWidth(110);
    h->addWidget(Button1);
    // The "Kapat" panel appears only when the attempt ends, either through sonlandir or after a
    // successful save.
    Panel1->hide();
    v->addWidget(Panel1);
    connect(Button1, &QPushButton::clicked, this, &Tbelgeindir::Button1Click);
}

Tbelgeindir* Tbelgeindir::Yeni(QWidget* owner, const remote::TSonucBilgisi& kayit,
                               const QString& aciklama, int sirano) {
    auto* w = new Tbelgeindir(owner);
    w->indirildi = false;
    w->_Siranosu = sirano;
    w->s = kayit;
    w->sLabel1->setText(QStringLiteral("Belge: ") + aciklama + QStringLiteral("\r\nİndiriliyor") +
                        QStringLiteral("\r\nLütfen Bekleyiniz...!"));
    return w;
}

void Tbelgeindir::setDosyaAcici(std::function<void(const QString&)> acici) {
    dosyaAcici() = std::move(acici);
}

QString Tbelgeindir::ilerlemeMetni(qint64 alinan, qint64 toplam) {
    QLocale loc;
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    // toplam must not be 0 because of the integer division; indirilenIsle returns before this on a
    // zero size. Example: 524288 of 1048576 bytes gives "Bilgi: %50  İndirilen: 0.50/1.00 Mb" in a
    // locale whose decimal separator is a point.
    const qint64 yuzde = alinan * 100 / toplam;
    const auto mb = [&](qint64 b) { return loc.toString(double(b) / 1024.0 / 1024.0, 'f', 2); };
    return QStringLiteral("Bilgi: %") + QString::number(yuzde) + QStringLiteral("  İndirilen: ") +
           mb(alinan) + QLatin1Char('/') + mb(toplam) + QStringLiteral(" Mb");
}

QByteArray Tbelgeindir::parcaParcaOku(QIODevice& akis,
                                      const std::function<void(qint64)>& ilerleme) {
    return platform::readInChunks(akis, kParca, ilerleme);
}

bool Tbelgeindir::duzDosyaAdi(const QString& adi) {
    if (adi.trimmed().isEmpty() || adi == QLatin1String(".") || adi == QLatin1String(".."))
        return false;
    for (const QChar c : adi) {
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

void Tbelgeindir::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Deferred to the event loop, so the window is painted before the download starts.
    QTimer::singleShot(0, this, &Tbelgeindir::FormActivate);
}

void Tbelgeindir::FormActivate() {
    // A later show after a finished or running attempt does nothing.
    if (indirildi || calisiyor_)
        return;
    indir();
}

void Tbelgeindir::indir() {
    calisiyor_ = true;
    ProgressBar1->setValue(0);
    // The call runs off the UI thread, so the window stays responsive while the document
    // travels; the copy with its progress and the saving happen here.
    struct Cevap {
        QByteArray akis;
        qint64 boyut = 0;
        QString adi;
        std::optional<IndirmeHatasi> hata;
    };
    auto c = std::make_shared<Cevap>();
    // bag must be set before the window is shown, since the worker opens and closes this shared
    // connection itself.
    std::shared_ptr<remote::ServerConnection> baglanti = bag;
    // The worker reads its own copy of the record, not the member s.
    auto kayit = std::make_shared<remote::TSonucBilgisi>(s);
    const int sirano = _Siranosu;
    platform::runInBackground(
        this,
        [c, baglanti, kayit, sirano] {
            try {
                baglanti->open();
                remote::TServerMethods1Client proxy(baglanti.get());
                // The call fills boyut and adi. A null result leaves akis empty, and the size
                // check then ends the attempt unless boyut is 0.
                const QByteArray* akis = proxy.BelgeIndir2(
                    sirano, c->boyut, c->adi, std::make_unique<remote::TSonucBilgisi>(*kayit));
                if (akis)
                    c->akis = *akis;
            } catch (const remote::RemoteError& e) {
                // An HTTP status marks a server-side failure; no status means the connection
                // failed.
                c->hata = IndirmeHatasi{e.httpStatus() ? QStringLiteral("Sunucu Hatası")
                                                       : QStringLiteral("Bağlantı Hatası"),
                                        e.message()};
            } catch (const std::exception& e) {
                c->hata = IndirmeHatasi{QStringLiteral("Hata"), QString::fromUtf8(e.what())};
            }
            // The connection is closed after success and after a caught error alike.
            baglanti->close();
        },
        [this, c] {
            if (c->hata) {
                bilgi->setText(QStringLiteral("Hata: ") + c->hata->tur + QStringLiteral(": ") +
                               c->hata->mesaj);
                sonlandir();
                return;
            }
            indirilenIsle(c->akis, c->boyut, c->adi);
        });
}

void Tbelgeindir::indirilenIsle(const QByteArray& gelen, qint64 boyut, const QString& adi) {
    // Set again here because this method is public and can be called without going through indir.
    calisiyor_ = true;
    // A zero size ends the attempt with no error line and nothing saved.
    if (boyut == 0) {
        bilgi->clear();
        sonlandir();
        return;
    }
    // The bar counts bytes, clamped to int's range for sizes over 2 GiB.
    ProgressBar1->setMaximum(int(qMin<qint64>(boyut, INT_MAX)));
    QByteArray kopya = gelen;
    // The buffer reads over a local copy because gelen is const.
    QBuffer akis(&kopya);
    akis.open(QIODevice::ReadOnly);
    // The callback runs processEvents. If the dialog is destroyed during that, the QPointer turns
    // null and nothing more of it is touched, in the callback or after the copy.
    QPointer<Tbelgeindir> self(this);
    const QByteArray veri = parcaParcaOku(akis, [&](qint64 alinan) {
        if (!self)
            return;
        bilgi->setText(ilerlemeMetni(alinan, boyut));
        ProgressBar1->setValue(int(qMin<qint64>(alinan, INT_MAX)));
        // Lets the label and the bar repaint during the copy; user input waits, so no click is
        // handled mid-copy.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    if (!self)
        return;
    // A short read, or a null answer with a nonzero announced size, ends as a download error.
    if (veri.size() != boyut) {
        bilgi->setText(QStringLiteral("Belge İndirimede Hata"));
        sonlandir();
        return;
    }
    kaydet(veri, adi);
}

void Tbelgeindir::kaydet(const QByteArray& veri, const QString& adi) {
    const auto hata = [this](const QString& tur, const QString& mesaj) {
        bilgi->setText(QStringLiteral("Hata: ") + tur + QStringLiteral(": ") + mesaj);
        sonlandir();
    };
    // The name comes from the server: only a plain name is joined to the desktop folder.
    if (!duzDosyaAdi(adi)) {
        hata(QStringLiteral("Dosya Adı Hatası"),
             QStringLiteral("Geçersiz dosya adı: \"%1\"").arg(adi));
        return;
    }
    // An empty folder path or a missing folder is an error before any name is tried.
    const QString klasor = system::identity::MasaustuKlasoru();
    if (klasor.isEmpty() || !QDir(klasor).exists()) {
        hata(QStringLiteral("Dosya Hatası"), QStringLiteral("Masaüstü klasörü bulunamadı"));
        return;
    }
    bool varmis = false;
    const QString yol = kayitYolu(QDir(klasor), adi, veri, varmis);
    if (yol.isEmpty()) {
        hata(QStringLiteral("Dosya Hatası"),
             QStringLiteral("Masaüstünde \"%1\" adıyla kaydedilecek yer kalmadı").arg(adi));
        return;
    }
    // When a file with the same bytes is already there, it is reused as is and nothing is written.
    if (!varmis) {
        QSaveFile f(yol);
        // QSaveFile writes to a temporary file and renames it only on commit, so a failed write
        // leaves no partial file under the chosen name.
        if (!f.open(QIODevice::WriteOnly) || f.write(veri) != veri.size() || !f.commit()) {
            hata(QStringLiteral("Dosya Hatası"),
                 QStringLiteral("%1 yazılamadı: %2")
                     .arg(QDir::toNativeSeparators(yol), f.errorString()));
            return;
        }
    }
    indirildi = true;
    // Closing is allowed again from here on.
    calisiyor_ = false;
    // The name it has on the desktop, which is another than the server's when a different
    // file had that one.
    sLabel1->setText(QStringLiteral("Belge: ") + QFileInfo(yol).fileName() +
                     QStringLiteral("\r\nMasaüstüne") + QStringLiteral("\r\nİndirildi"));
    platform::beep();
    // When a test opener is set, it is used instead of the desktop program.
    if (dosyaAcici())
        dosyaAcici()(yol);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(yol));
    // The notice stays up to be read (or closed with "Kapat"), then the window closes itself.
    Panel1->show();
    // The isVisible check means a window already closed with "Kapat" is not accepted a second
    // time.
    QTimer::singleShot(kOkumaSuresiMs, this, [this] {
        if (isVisible())
            accept();
    });
    emit bitti();
}

// The shared ending for every failure and for the zero-size case. It shows "Kapat", marks the
// attempt done so a later show does not retry, and allows closing.
void Tbelgeindir::sonlandir() {
    Panel1->show();
    indirildi = true;
    calisiyor_ = false;
    emit bitti();
}

void Tbelgeindir::Button1Click() {
    accept();
}

void Tbelgeindir::closeEvent(QCloseEvent* event) {
    // Not while the document is still being fetched or saved.
    if (calisiyor_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

// Escape arrives here. Like the close button in closeEvent, it is ignored while calisiyor_ is set.
void Tbelgeindir::reject() {
    if (!calisiyor_)
        QDialog::reject();
}

}  // namespace kv::communication
