#include "app/Tgirisform.h"

#include "app/MasaAcici.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMovie>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <memory>

#include "app/Tdosyaindir.h"
#include "common/BaglantiKur.h"
#include "common/MesajKutusu.h"
#include "communication/Tkullanicikayit.h"
#include "platform/BackgroundCall.h"
#include "platform/ProgramExit.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/UpperCaseEdit.h"
#include "remote/TServerMethods1Client.h"
#include "system/identity/Kimlik.h"
#include "system/settings/AyarDosyasi.h"
#include "system/settings/Dagitim.h"

namespace kv::app {

namespace {

constexpr int kClientVersion = 1;

const QString kRet = QStringLiteral("Kullanıcı Adı ve Şifre Hatalı Lütfen Tekrar Deneyiniz !");
const QString kBaglantiYok = QStringLiteral("Bağlantı Kurulamadı !");
// What the password field shows for a remembered sign-in (as stars, like any password).
const QString kYerTutucu = QStringLiteral("********");

// Whether a key changes the text of a line edit (navigation, modifiers and the keys the
// window handles itself do not).
bool tusDuzenler(const QKeyEvent& e) {
    switch (e.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_CapsLock:
            return false;
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            return true;
        default:
            return !e.text().isEmpty() || e.matches(QKeySequence::Paste) ||
                   e.matches(QKeySequence::Cut);
    }
}

const char* const kAdres =
    "Kaveltrim Otomotiv A.Ş.\n"
    "Ostim OSB 1203. Cad. No: 27\n"
    "Yenimahalle / ANKARA\n"
    "Tel: 0 (312) 385 47 00\n"
    "siparis@kaveltrim.com.tr";

template <class W>
W* place(W* w, int x, int y, int width, int height) {
    w->setGeometry(x, y, width, height);
    return w;
}

}  // namespace

Tgirisform::Tgirisform(remote::ServerConnection* bagim_, remote::TSonucBilgisi* Bilgim_,
                       QWidget* parent)
    : QDialog(nullptr), bagim(bagim_), Bilgim(Bilgim_) {
    // A top-level window of its own: the main window is not visible yet.
    Q_UNUSED(parent);
    setObjectName(QStringLiteral("girisform"));
    setWindowTitle(QStringLiteral("Giriş"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);
    setFixedSize(368, 550);
    setFont(platform::uiFont(13, true));

    Image1 = place(new QLabel(this), 0, 0, 368, 550);
    Image1->setObjectName(QStringLiteral("Image1"));
    {
        QPixmap pm(368 * 2, 550 * 2);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        QSvgRenderer(QStringLiteral(":/app/giris-arka.svg")).render(&p);
        p.end();
        pm.setDevicePixelRatio(2.0);
        Image1->setPixmap(pm);
    }

    benihatirla = place(new QCheckBox(QStringLiteral("Beni hatırla"), this), 42, 280, 200, 20);
    benihatirla->setObjectName(QStringLiteral("benihatirla"));
    benihatirla->setChecked(true);
    benihatirla->setStyleSheet(QStringLiteral("color: #f1ede3;"));

    Label1 = place(new QLabel(QStringLiteral(" Kullanıcı Adı:"), this), 42, 303, 104, 24);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = place(new QLabel(QStringLiteral(" Şifre:"), this), 42, 333, 104, 24);
    Label2->setObjectName(QStringLiteral("Label2"));
    for (QLabel* l : {Label1, Label2}) {
        l->setStyleSheet(QStringLiteral("background: #e8b64a; color: #1f2630;"));
        l->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    }

    adi = place(new platform::UpperCaseEdit(this), 152, 303, 171, 24);
    adi->setObjectName(QStringLiteral("adi"));
    sifre = place(new platform::UpperCaseEdit(this), 152, 334, 171, 24);
    sifre->setObjectName(QStringLiteral("sifre"));
    sifre->setEchoMode(QLineEdit::Password);
    // Every character shows as "*".
    sifre->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    adi->installEventFilter(this);
    sifre->installEventFilter(this);
    // The remembered key is the user's: another name drops it.
    connect(adi, &QLineEdit::textEdited, this, &Tgirisform::hatirlananiBirak);

    Button1 = place(new QPushButton(QStringLiteral("Giriş"), this), 46, 363, 100, 41);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = place(new QPushButton(QStringLiteral("Vazgeç"), this), 223, 362, 100, 41);
    Button2->setObjectName(QStringLiteral("Button2"));
    for (QPushButton* b : {Button1, Button2}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(Button1, &QPushButton::clicked, this, &Tgirisform::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tgirisform::Button2Click);

    RxGIFAnimator1 = place(new QLabel(this), 311, 235, 32, 32);
    RxGIFAnimator1->setObjectName(QStringLiteral("RxGIFAnimator1"));
    RxGIFAnimator1->setMovie(
        new QMovie(QStringLiteral(":/platform/bekle.gif"), QByteArray(), RxGIFAnimator1));
    RxGIFAnimator1->hide();

    RxLabel1 = place(new QLabel(QString::fromUtf8(kAdres), this), 32, 413, 305, 112);
    RxLabel1->setObjectName(QStringLiteral("RxLabel1"));
    RxLabel1->setAlignment(Qt::AlignCenter);
    RxLabel1->setWordWrap(true);
    RxLabel1->setFont(platform::arialFont(16, true));
    RxLabel1->setStyleSheet(QStringLiteral("color: white;"));

    FormCreate();
    adi->setFocus();
}

void Tgirisform::FormCreate() {
    idsi = system::identity::BilgisayarIdAl();
    const system::settings::HatirlananKullanici k = system::settings::hatirlananKullaniciOku();
    if (!k.dosyaVar)
        return;
    benihatirla->setChecked(k.hatirla);
    if (!k.hatirla)
        return;
    adi->setText(k.isim);
    if (!k.cihaz.isEmpty()) {
        hatirlananCihaz_ = k.cihaz;
        sifre->setText(kYerTutucu);
    } else {
        // A password an older version kept: signed in with once more, then exchanged for a key.
        sifre->setText(k.sifre);
    }
}

void Tgirisform::hatirlananiBirak() {
    if (hatirlananCihaz_.isEmpty())
        return;
    hatirlananCihaz_.clear();
    sifre->clear();
}

bool Tgirisform::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == adi || watched == sifre) && event->type() == QEvent::KeyPress) {
        const auto* ke = static_cast<QKeyEvent*>(event);
        if (watched == sifre && !hatirlananCihaz_.isEmpty() && tusDuzenler(*ke)) {
            // The first key typed over the placeholder starts a new password.
            hatirlananiBirak();
            if (ke->key() == Qt::Key_Backspace || ke->key() == Qt::Key_Delete)
                return true;
        }
        if (ke->key() != Qt::Key_Return && ke->key() != Qt::Key_Enter)
            return false;
        QLineEdit* field = static_cast<QLineEdit*>(watched);
        if (field->text().trimmed().isEmpty()) {
            QApplication::beep();
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Uyarı"),
                            watched == adi ? QStringLiteral("Lütfen kullanıcı adını giriniz !")
                                           : QStringLiteral("Lütfen kullanıcı şifresini giriniz !"),
                            QMessageBox::Ok, this);
            box.button(QMessageBox::Ok)->setText(QStringLiteral("Tamam"));
            box.exec();
            field->selectAll();
            field->setFocus();
            return true;
        }
        if (watched == adi) {
            sifre->selectAll();
            sifre->setFocus();
        } else if (Button1->isEnabled()) {
            Button1Click();
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Tgirisform::Button2Click() {
    platform::endProgram(0);
}

void Tgirisform::bekleGoster(bool goster) {
    RxGIFAnimator1->setVisible(goster);
    if (goster) {
        RxGIFAnimator1->movie()->start();
    } else {
        RxGIFAnimator1->movie()->stop();
    }
}

void Tgirisform::Button1Click() {
    Button1->setText(QStringLiteral("Bağlanıyor..."));
    Button1->setEnabled(false);
    bekleGoster(true);
    // What is checked and signed in with is what was typed at the click: the remembered key
    // only while its placeholder stands untouched.
    if (sifre->text() != kYerTutucu)
        hatirlananCihaz_.clear();
    Giris giris{adi->text(), hatirlananCihaz_.isEmpty() ? sifre->text() : QString(),
                hatirlananCihaz_, benihatirla->isChecked()};
    auto adres = std::make_shared<QString>();
    auto guvensizlik = std::make_shared<QString>();
    const QString ipUrl = system::settings::ipAdresi();
    platform::runInBackground(
        this,
        [adres, guvensizlik, ipUrl] {
            *adres = system::identity::DisIpAl(ipUrl, guvensizlik.get());
        },
        [this, adres, guvensizlik, giris] {
            Button1->setText(QStringLiteral("Giriş!"));
            bekleGoster(false);
            if (!guvensizlik->isEmpty()) {
                // Not safely reachable: the reason, not the lost line's message.
                common::MesajKutusu(*guvensizlik, common::MesajTuru::Hata, QMessageBox::Ok, 2);
                Button1->setEnabled(true);
                return;
            }
            Devamet(*adres, giris);
        });
}

void Tgirisform::Devamet(const QString& adres, const Giris& giris) {
    if (adres.trimmed().isEmpty()) {
        common::MesajKutusu(QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyiniz !"),
                            common::MesajTuru::Hata, QMessageBox::Ok, 2);
        Button1->setEnabled(true);
        return;
    }
    Bilgim->setDisip(adres);
    system::settings::sunucuAdresiniAyarla(*bagim);
    system::settings::setResimAdresi(system::settings::webAdresi() +
                                     QStringLiteral("resimgoster.ashx?id="));

    // Before the password the server tells only whether it knows this workstation and which
    // client version it expects; the worker fills a copy of the record, which becomes the
    // record on the UI thread, so nothing the window owns is written from the worker.
    auto sonuc = std::make_shared<Sorgu>();
    auto kayit = std::make_shared<remote::TSonucBilgisi>(*Bilgim);
    std::shared_ptr<remote::ServerConnection> klon = bagim->clone();
    const QString kimlik = idsi;
    platform::runInBackground(
        this,
        [sonuc, klon, kayit, kimlik] {
            // A connection that cannot be made safe says why (the certificate, plain HTTP).
            if (!common::BaglantiKur(*klon, false, {}, &sonuc->ret))
                return;
            try {
                remote::TServerMethods1Client proxy(klon.get());
                const remote::TSonucBilgisi* cevap = proxy.BuyukGetir(kimlik);
                if (!cevap)
                    return;
                kayit->setVarmi(cevap->Varmi());
                kayit->setVersion(cevap->Version());
            } catch (const remote::RemoteError& e) {
                if (e.httpStatus() != 0)
                    sonuc->ret = e.message();  // the server's refusal, such as too many attempts
                return;
            } catch (const std::exception&) {
                return;
            }
            klon->close();
            kayit->setBILGISAYARID(kimlik);
            sonuc->alindi = true;
        },
        [this, sonuc, kayit, giris] {
            if (sonuc->alindi)
                *Bilgim = *kayit;
            girisBitti(*sonuc, giris);
        });
}

void Tgirisform::girisBitti(const Sorgu& sorgu, const Giris& giris) {
    bekleGoster(false);
    if (!sorgu.alindi) {
        girisiBirak(sorgu.ret);
        return;
    }
    if (Bilgim->Version() != kClientVersion) {
        Tdosyaindir* indir = Tdosyaindir::Yeni(this, Bilgim->Version());
        indir->exec();
        delete indir;
        return;
    }
    if (!Bilgim->Varmi()) {
        communication::Tkullanicikayit* istek =
            communication::Tkullanicikayit::Yeni(this, *Bilgim, *bagim);
        istek->exec();
        delete istek;
        platform::endProgram(0);
        return;
    }
    oturumAc(giris);
}

void Tgirisform::oturumAc(const Giris& giris) {
    // The server checks the name and password by opening the session, on a clone of the main
    // connection which shares its session: from here on the main connection and every clone
    // made of it carry the token. In the session the lookup answers the whole login record.
    enum class Durum { Baglanamadi, Acildi, Hatali, Kapali, Reddedildi };
    struct Sonuc {
        Durum durum = Durum::Baglanamadi;
        QString ret;    // the server's refusal
        QString cihaz;  // the key the server gave for the next sign-in
    };
    auto sonuc = std::make_shared<Sonuc>();
    auto kayit = std::make_shared<remote::TSonucBilgisi>(*Bilgim);
    std::shared_ptr<remote::ServerConnection> klon = bagim->clone();
    const QString kimlik = idsi;
    const QString ipUrl = system::settings::ipAdresi();
    bekleGoster(true);
    platform::runInBackground(
        this,
        [sonuc, klon, kayit, kimlik, ipUrl, giris] {
            if (!common::BaglantiKur(*klon, false, {}, &sonuc->ret)) {
                if (!sonuc->ret.isEmpty())
                    sonuc->durum = Durum::Reddedildi;
                return;
            }
            try {
                sonuc->cihaz = klon->openSession(
                    remote::SignIn{kimlik, giris.ad, giris.sifre, giris.cihaz, giris.hatirla});
                remote::TServerMethods1Client proxy(klon.get());
                const remote::TSonucBilgisi* cevap = proxy.BuyukGetir(kimlik);
                if (!cevap || !cevap->Varmi())
                    return;
                kayit->Kopyala(*cevap);
            } catch (const remote::SessionRefused& e) {
                sonuc->ret = e.message();
                sonuc->durum = e.httpStatus() == 401   ? Durum::Hatali
                               : e.httpStatus() == 403 ? Durum::Kapali
                                                       : Durum::Reddedildi;
                return;
            } catch (const remote::RemoteError& e) {
                if (e.httpStatus() != 0) {
                    sonuc->ret = e.message();
                    sonuc->durum = Durum::Reddedildi;
                }
                return;
            } catch (const std::exception&) {
                return;
            }
            klon->close();
            kayit->setBilgiSayarAdi(system::identity::BilgisayarAdiAl());
            kayit->setBilgisayarKullanici(system::identity::KullaniciAdiAl());
            kayit->setIcip(system::identity::IcIpAl());
            kayit->setBILGISAYARID(system::identity::BilgisayarIdAl());
            kayit->setDisip(system::identity::DisIpAl(ipUrl));
            sonuc->durum = Durum::Acildi;
        },
        [this, sonuc, kayit, giris] {
            bekleGoster(false);
            switch (sonuc->durum) {
                case Durum::Acildi:
                    break;
                case Durum::Hatali:
                    if (!giris.cihaz.isEmpty()) {
                        // The remembered key no longer holds (expired, revoked, a new
                        // password): forgotten, and the password is asked for.
                        system::settings::hatirlananKullaniciYaz(giris.ad, QString(),
                                                                 giris.hatirla);
                        hatirlananiBirak();
                    }
                    formaDon(kRet, common::MesajTuru::Uyari);
                    return;
                case Durum::Kapali:
                    // The right password of an account that may not sign in: the name is
                    // remembered as after any right password, then refused as a wrong one.
                    system::settings::hatirlananKullaniciYaz(giris.ad, QString(), giris.hatirla);
                    formaDon(kRet, common::MesajTuru::Uyari);
                    return;
                case Durum::Reddedildi:
                case Durum::Baglanamadi:
                    girisiBirak(sonuc->ret);
                    return;
            }
            *Bilgim = *kayit;
            // Remembered: the name and the key (the new one, or the one signed in with);
            // otherwise the name only. Never the password.
            const QString cihaz = !giris.hatirla            ? QString()
                                  : !sonuc->cihaz.isEmpty() ? sonuc->cihaz
                                                            : giris.cihaz;
            system::settings::hatirlananKullaniciYaz(giris.ad, cihaz, giris.hatirla);
            // Representatives work for a customer they choose first; without one the program
            // ends.
            const int tip = Bilgim->MusteriTipi();
            if ((tip == 1 || tip == 2) && !MasaAc(this, *bagim, *Bilgim)) {
                platform::endProgram(0);
                return;
            }
            accept();
        });
}

void Tgirisform::girisiBirak(const QString& ret) {
    if (ret.isEmpty()) {
        formaDon(kBaglantiYok, common::MesajTuru::Hata);
    } else {
        formaDon(ret, common::MesajTuru::Uyari);
    }
}

void Tgirisform::formaDon(const QString& mesaj, common::MesajTuru tur) {
    common::MesajKutusu(mesaj, tur, QMessageBox::Ok, 2);
    Button1->setEnabled(true);
    adi->selectAll();
    adi->setFocus();
}

}  // namespace kv::app
