/*
 * Lets a dealer send a mail with a subject and a text. Ac builds the dialog, gives it a clone of
 * the caller's connection and centres it on the owner. Button2Click checks both fields and
 * disables the send button. In the background it then looks up the account card for this
 * computer's id and passes that card's fields, with the subject and text, to the server's mail
 * call. Back on the UI thread it reports the outcome, re-enables the button and emits gonderildi.
 * While a send runs, the disabled send button acts as the busy flag: Kapat, Escape and the
 * window's close are all refused until the send comes back.
 */
#include "communication/Tmailform.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "common/BaglantiKur.h"
#include "common/MesajKutusu.h"
#include "platform/BackgroundCall.h"
#include "platform/CommaText.h"
#include "platform/widgets/Fonts.h"
#include "remote/TServerMethods1Client.h"
#include "system/identity/Kimlik.h"

namespace kv::communication {

// Builds only the widgets; con and Bilgim are left unset here and are filled in by Ac, the way
// callers outside the class create the dialog.
Tmailform::Tmailform(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("mailform"));
    setWindowTitle(QStringLiteral("Mail Gönder"));
    resize(671, 451);
    auto* g = new QGridLayout(this);
    g->setContentsMargins(12, 12, 12, 12);
    g->setVerticalSpacing(8);
    auto* konuEtiketi = new QLabel(QStringLiteral("Konu:"), this);
    baslik = new QLineEdit(this);
    baslik->setObjectName(QStringLiteral("baslik"));
    auto* mailEtiketi = new QLabel(QStringLiteral("Mail:"), this);
    konu = new QPlainTextEdit(this);
    konu->setObjectName(QStringLiteral("konu"));
    konu->setLineWrapMode(QPlainTextEdit::NoWrap);
    konu->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    konu->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves the focus on instead of inserting a tab character, so the keyboard can leave the
    // text.
    konu->setTabChangesFocus(true);
    g->addWidget(konuEtiketi, 0, 0);
    g->addWidget(baslik, 0, 1);
    g->addWidget(mailEtiketi, 1, 0, Qt::AlignTop);
    g->addWidget(konu, 1, 1);
    auto* alt = new QHBoxLayout;
    Button2 = new QPushButton(QIcon(QStringLiteral(":/communication/gonder.svg")),
                              QStringLiteral("Gönder"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1 = new QPushButton(QIcon(QStringLiteral(":/communication/kapat.svg")),
                              QStringLiteral("Kapat"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    for (QPushButton* b : {Button2, Button1}) {
        b->setMinimumSize(120, 34);
        // Neither button is auto-default, so Return in the subject field neither sends nor closes.
        b->setAutoDefault(false);
    }
    alt->addWidget(Button2);
    alt->addStretch(1);
    alt->addWidget(Button1);
    g->addLayout(alt, 2, 0, 1, 2);
    // Only the text row grows when the dialog is resized.
    g->setRowStretch(1, 1);
    connect(Button2, &QPushButton::clicked, this, &Tmailform::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &Tmailform::Button1Click);
}

Tmailform* Tmailform::Ac(QWidget* owner, const remote::TSonucBilgisi& bilgi,
                         const remote::ServerConnection& ana) {
    auto* w = new Tmailform(owner);
    // The dialog works on its own clone of the caller's connection; the background job connects it
    // through BaglantiKur and closes it after each send.
    w->con = ana.clone();
    w->Bilgim = bilgi;
    if (owner) {
        // Centres on the owner in global coordinates: an owner centre at (800,500) and a 671×451
        // dialog put the top-left at (465,275).
        const QPoint merkez = owner->mapToGlobal(owner->rect().center());
        w->move(merkez - QPoint(w->width() / 2, w->height() / 2));
    }
    w->baslik->setFocus();
    return w;
}

void Tmailform::Button2Click() {
    // Ignores a click while a send is still running.
    if (!Button2->isEnabled())
        return;
    if (baslik->text().trimmed().isEmpty()) {
        baslik->selectAll();
        baslik->setFocus();
        common::MesajKutusu(QStringLiteral("Lütfen Başlık Giriniz !"), common::MesajTuru::Uyari,
                            QMessageBox::Ok, 2);
        return;
    }
    if (konu->toPlainText().trimmed().isEmpty()) {
        konu->selectAll();
        konu->setFocus();
        common::MesajKutusu(QStringLiteral("Lütfen Konu Giriniz !"), common::MesajTuru::Uyari,
                            QMessageBox::Ok, 2);
        return;
    }
    Button2->setEnabled(false);
    const QString konuBasligi = baslik->text();
    // The text is split into lines and joined by commaText into the single value that is sent.
    const QString metin = platform::commaText(platform::textLines(konu->toPlainText()));
    // The job holds its own shared reference to the connection. basarili is shared by both
    // lambdas: the job sets it, and the UI part reads it.
    std::shared_ptr<remote::ServerConnection> c = con;
    auto basarili = std::make_shared<bool>(false);
    platform::runInBackground(
        this,
        [c, basarili, konuBasligi, metin] {
            // When no connection comes up, the job returns with basarili still false, and the UI
            // part reports a failed send.
            if (!common::BaglantiKur(*c, true))
                return;
            try {
                const QString idsi = system::identity::BilgisayarIdAl();
                remote::TServerMethods1Client proxy(c.get());
                // A null card means the server has no account for this computer's id; throwing
                // sends it down the same failed-send path.
                const remote::TMobilCariBilgisi* kart = proxy.MobilCariBilgisiGetir(0, idsi);
                if (!kart)
                    throw remote::RemoteError(QStringLiteral("Cari bilgisi bulunamadı"));
                const remote::TMobilCariBilgisi k = *kart;
                proxy.MailGonserCariNormal(idsi, konuBasligi, k.CARIADI(), k.ADRES1(), k.ADRES2(),
                                           k.ILCE(), k.SEHIR(), k.TEL1(), k.FAX1(),
                                           k.VERGIDAIRESI(), k.VERGINO(), k.YETKILI(),
                                           k.KULLANICIADI(), k.SIFRE(), k.MAIL(), QString(), metin);
                *basarili = true;
            } catch (...) {
                // Reported below as a failed send; the texts stay for another try.
            }
            // Reached after a success and after a caught exception alike.
            c->close();
        },
        [this, basarili] {
            if (*basarili) {
                common::MesajKutusu(QStringLiteral("Mail Gönderildi !"), common::MesajTuru::Bilgi,
                                    QMessageBox::Ok, 2);
            } else {
                common::MesajKutusu(
                    QStringLiteral("Mail Göndermede Hata\r\nLütfen Tekrar Deneyin !"),
                    common::MesajTuru::Hata, QMessageBox::Ok, 2);
            }
            // Re-enabling the send button also lifts the lock on Kapat, Escape and the window's
            // close.
            Button2->setEnabled(true);
            emit gonderildi(*basarili);
        });
}

void Tmailform::Button1Click() {
    // Closes only when no send is running; otherwise the click is ignored.
    if (Button2->isEnabled())
        QDialog::reject();
}

void Tmailform::reject() {
    // Escape comes here, so the same lock applies to it.
    Button1Click();
}

void Tmailform::closeEvent(QCloseEvent* event) {
    // The title bar's close is ignored during a send.
    if (Button2->isEnabled())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

}  // namespace kv::communication
