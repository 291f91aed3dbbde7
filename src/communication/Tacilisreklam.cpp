/*
 * Builds the opening-adverts dialog and pages through the server's adverts one at a time. Ac
 * clones the caller's connection and resets the position to 1. REsimGoster fetches the count and
 * one advert on a worker and applies them on the UI thread. While a load runs, the buttons are
 * disabled and yukleniyor_ makes the arrow keys do nothing. resmiYerlestir scales the stored
 * pixmap to the scroll area and the zoom slider whenever either changes. A left click on the
 * picture ends the dialog, accepted only when the advert carries a search term.
 */
#include "communication/Tacilisreklam.h"

#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>
#include <optional>

#include "common/BaglantiKur.h"
#include "common/CagriKaliplari.h"
#include "communication/ResimMetni.h"
#include "platform/BackgroundCall.h"
#include "platform/widgets/Fonts.h"
#include "remote/TServerMethods1Client.h"

namespace kv::communication {

namespace {

// Builds a fixed-size arrow button with its icon from the resources. It takes no focus, so
// keyboard focus stays with the dialog and its keyPressEvent.
QPushButton* okDugmesi(const char* name, const char* icon, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(QIcon(QStringLiteral(":/communication/%1.svg").arg(QLatin1String(icon))));
    b->setIconSize(QSize(26, 26));
    b->setFixedSize(49, 35);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

Tacilisreklam::Tacilisreklam(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("acilisreklam"));
    setWindowTitle(QString());
    setModal(true);
    resize(606, 480);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(3, 10, 3, 0);
    v->setSpacing(10);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(platform::uiFont(17, true));
    Label1->setWordWrap(true);
    v->addWidget(Label1);

    auto* alan = new QScrollArea(this);
    alan->setObjectName(QStringLiteral("resimAlani"));
    alan->setFocusPolicy(Qt::NoFocus);
    alan->setAlignment(Qt::AlignCenter);
    alan->setFrameShape(QFrame::NoFrame);
    alan->setMinimumSize(300, 200);
    cxImage1 = new QLabel;
    cxImage1->setObjectName(QStringLiteral("cxImage1"));
    cxImage1->setAlignment(Qt::AlignCenter);
    cxImage1->setCursor(Qt::PointingHandCursor);
    cxImage1->setFocusPolicy(Qt::NoFocus);
    // Clicks on the picture go through eventFilter, which turns a left-button release inside the
    // label into cxImage1Click.
    cxImage1->installEventFilter(this);
    alan->setWidget(cxImage1);
    // The area does not resize the label; resmiYerlestir sizes it, so a zoomed picture larger than
    // the viewport can be scrolled.
    alan->setWidgetResizable(false);
    v->addWidget(alan, 1);

    auto* alt = new QWidget(this);
    alt->setFixedHeight(41);
    auto* h = new QHBoxLayout(alt);
    h->setContentsMargins(3, 3, 3, 3);
    h->setSpacing(6);
    Button1 = okDugmesi("Button1", "onceki", alt);
    Button1->setToolTip(QStringLiteral("Önceki"));
    Button2 = okDugmesi("Button2", "sonraki", alt);
    Button2->setToolTip(QStringLiteral("Sonraki"));
    gifstokara = new QLabel(alt);
    gifstokara->setObjectName(QStringLiteral("gifstokara"));
    gifstokara->setFixedSize(32, 32);
    gifstokara->setMovie(
        new QMovie(QStringLiteral(":/platform/bekle.gif"), QByteArray(), gifstokara));
    gifstokara->hide();
    Label2 = new QLabel(alt);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(platform::uiFont(14, true));
    zoom = new QSlider(Qt::Horizontal, alt);
    zoom->setObjectName(QStringLiteral("zoom"));
    // The value is a per cent of the fitted size: 50 halves it and 300 triples it.
    zoom->setRange(50, 300);
    zoom->setValue(100);
    zoom->setFixedWidth(120);
    zoom->setFocusPolicy(Qt::NoFocus);
    zoom->setToolTip(QStringLiteral("Yakınlaştır"));
    Button1xxx = new QPushButton(QIcon(QStringLiteral(":/communication/kapat.svg")),
                                 QStringLiteral("Kapat"), alt);
    Button1xxx->setObjectName(QStringLiteral("Button1xxx"));
    Button1xxx->setFixedSize(131, 35);
    Button1xxx->setFocusPolicy(Qt::NoFocus);
    h->addWidget(Button1);
    h->addWidget(Button2);
    h->addWidget(gifstokara);
    h->addWidget(Label2);
    h->addStretch(1);
    h->addWidget(zoom);
    h->addWidget(Button1xxx);
    v->addWidget(alt);

    // No button is auto-default, so Enter is not taken by a button; it reaches keyPressEvent and
    // closes the dialog like any other key that is not an arrow.
    for (QPushButton* b : {Button1, Button2, Button1xxx})
        b->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &Tacilisreklam::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tacilisreklam::Button2Click);
    connect(Button1xxx, &QPushButton::clicked, this, &Tacilisreklam::Button1xxxClick);
    // Every slider change rescales the picture at once.
    connect(zoom, &QSlider::valueChanged, this, [this] { resmiYerlestir(); });
    setFocusPolicy(Qt::StrongFocus);
}

Tacilisreklam::~Tacilisreklam() = default;

void Tacilisreklam::Ac(QWidget* owner, const remote::TSonucBilgisi& bilgi,
                       const remote::ServerConnection& ana) {
    if (owner) {
        // Centred on the owner.
        const QPoint merkez = owner->mapToGlobal(owner->rect().center());
        move(merkez - QPoint(width() / 2, height() / 2));
    }
    // The dialog works on its own clone of the connection, and the worker closes it after each
    // load.
    con = ana.clone();
    Bilgim = bilgi;
    sirasi = 1;
    // Adverts are counted from 1 here; the server call receives i - 1.
    REsimGoster(1);
}

void Tacilisreklam::sayacYaz() {
    Label2->setText(QString::number(sirasi) + QStringLiteral(" / ") + QString::number(adet));
}

void Tacilisreklam::REsimGoster(int i) {
    // What the worker got, step by step: the continuation applies it in the same order and
    // stops where the worker stopped.
    struct Sonuc {
        // Each field stays empty when the worker stops before that step, so the continuation keeps
        // the previous count or advert.
        std::optional<int> adet;
        std::optional<remote::TAcilisEkran> ekran;
    };
    // Shared by the worker and the continuation, which run at different times.
    auto s = std::make_shared<Sonuc>();
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    yukleniyor_ = true;
    common::BekleResmi(gifstokara, true);
    // The worker captures its own shared pointer to the connection instead of reading con through
    // this.
    std::shared_ptr<remote::ServerConnection> c = con;
    platform::runInBackground(
        this,
        [s, c, i] {
            // When the connection cannot be set up, nothing is fetched; the continuation still
            // re-enables the buttons and hides the wait image.
            if (!common::BaglantiKur(*c, true))
                return;
            try {
                remote::TServerMethods1Client proxy(c.get());
                s->adet = proxy.AcilisReklamAdet();
                // A null answer leaves ekran empty, so the title and picture on screen stay
                // unchanged.
                if (const remote::TAcilisEkran* e = proxy.AcilisREklamVer(i - 1))
                    s->ekran = *e;
            } catch (...) {
                // A server error or a missing advert: what arrived before it is shown.
            }
            c->close();
        },
        [this, s] {
            if (s->adet)
                adet = *s->adet;
            if (s->ekran) {
                Label1->setText(s->ekran->Baslik());
                QImage img;
                // The picture text is decoded to bytes and read as JPEG. If that fails, the title
                // has already changed, but the picture, the search term and the counter keep the
                // previous advert's.
                if (img.loadFromData(ResimCoz(s->ekran->Resim()), "JPEG")) {
                    resim_ = QPixmap::fromImage(img);
                    resmiYerlestir();
                    arama = s->ekran->Arama();
                    sayacYaz();
                }
            }
            // The buttons are re-enabled whether or not the load worked, so paging stays possible
            // after a failure.
            Button1->setEnabled(true);
            Button2->setEnabled(true);
            yukleniyor_ = false;
            common::BekleResmi(gifstokara, false);
            emit yuklendi();
        });
}

void Tacilisreklam::resmiYerlestir() {
    // cxImage1's parent is the scroll area's viewport, whose parent is the area. The 600x400
    // fallback is used only when that cast fails.
    auto* alan = qobject_cast<QScrollArea*>(cxImage1->parentWidget()->parentWidget());
    const QSize yer = alan ? alan->viewport()->size() : QSize(600, 400);
    // The picture control fills the area, with or without a picture.
    if (resim_.isNull()) {
        cxImage1->clear();
        cxImage1->resize(yer);
        return;
    }
    // At 100 the picture fits the area (never enlarged); the slider scales from there.
    QSize boy = resim_.size();
    // Example: a 1200x800 picture in a 600x400 viewport fits to 600x400, and at zoom 150 it
    // becomes 900x600. A 300x200 picture stays 300x200 at 100.
    if (boy.width() > yer.width() || boy.height() > yer.height())
        boy.scale(yer, Qt::KeepAspectRatio);
    boy = boy * (zoom->value() / 100.0);
    const QPixmap gosterilen =
        resim_.scaled(boy.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    cxImage1->setPixmap(gosterilen);
    // The label is never smaller than the viewport, so a small picture stays centred and the whole
    // area takes the click.
    cxImage1->resize(gosterilen.size().expandedTo(yer));
}

void Tacilisreklam::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The fitted size depends on the viewport, so every resize recomputes it.
    resmiYerlestir();
}

void Tacilisreklam::Button1Click() {
    // There is nothing before the first advert.
    if (sirasi == 1)
        return;
    --sirasi;
    REsimGoster(sirasi);
    // The counter shows the new position at once; it is written again when the load ends with a
    // picture.
    sayacYaz();
}

void Tacilisreklam::Button2Click() {
    // Paging stops at the last advert as counted by the server.
    if (sirasi == adet)
        return;
    ++sirasi;
    REsimGoster(sirasi);
    sayacYaz();
}

// The dialog is accepted only when there is a search term, which the caller reads from arama. A
// picture without one just closes the dialog.
void Tacilisreklam::cxImage1Click() {
    if (!arama.trimmed().isEmpty())
        accept();
    else
        reject();
}

void Tacilisreklam::Button1xxxClick() {
    reject();
}

void Tacilisreklam::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Left:
            if (!yukleniyor_)
                Button1Click();
            break;
        case Qt::Key_Right:
            if (!yukleniyor_)
                Button2Click();
            break;
        // A modifier held down on its own is no key of its own yet (Alt+Tab must not close).
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
        case Qt::Key_AltGr:
            return;
        default:
            // Every other key closes the dialog, Escape and Enter included.
            reject();
            break;
    }
    // Arrow keys are marked handled even during a load, when they do nothing.
    event->accept();
}

bool Tacilisreklam::eventFilter(QObject* watched, QEvent* event) {
    // Only a left-button release that ends inside the picture counts; pressing on the picture and
    // releasing outside it does nothing.
    if (watched == cxImage1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        cxImage1->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        cxImage1Click();
        // The event is consumed so the label does not handle it as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace kv::communication
