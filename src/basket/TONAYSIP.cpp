/*
 * A fixed-size tool dialog that asks the user to confirm an order. A framed fixed-width label
 * shows the summary that ozetMetni builds, a bold question sits under it, and Evet and Hayır
 * accept or reject. The caller fills Label2 and runs exec; the dialog centres itself on its owner
 * each time it is shown.
 */
#include "basket/TONAYSIP.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/widgets/DialogButtons.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/WindowPlacement.h"

namespace kv::basket {

TONAYSIP::TONAYSIP(QWidget* owner) : QDialog(owner, Qt::Tool) {
    setObjectName(QStringLiteral("TONAYSIP"));
    setWindowTitle(QStringLiteral("Sipariş Onay"));
    setFixedSize(527, 334);

    auto* cerceve = new QFrame(this);
    cerceve->setFrameShape(QFrame::StyledPanel);
    Label2 = new QLabel(cerceve);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont sabit = platform::fixedFont(16);
    sabit.setBold(true);
    Label2->setFont(sabit);
    // Plain text, so a note containing markup is shown exactly as typed. The fixed-width font
    // keeps the padded captions of ozetMetni lined up.
    Label2->setTextFormat(Qt::PlainText);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* cv = new QVBoxLayout(cerceve);
    cv->addWidget(Label2);

    soru =
        new QLabel(QStringLiteral("Yukarıda bilgileri verilen siparişi onaylıyor musunuz ?"), this);
    soru->setObjectName(QStringLiteral("soru"));
    QFont kalin = platform::uiFont(20);
    kalin.setBold(true);
    soru->setFont(kalin);
    soru->setAlignment(Qt::AlignCenter);
    soru->setWordWrap(true);

    const platform::DialogButtonRow d = platform::makeDialogButtonRow(
        this, {QStringLiteral("Evet"), QStringLiteral("evet")},
        {QStringLiteral("Hayır"), QStringLiteral("hayir")}, platform::ButtonRowAlignment::Apart);
    evet = d.accept;
    hayir = d.reject;

    auto* v = new QVBoxLayout(this);
    v->addWidget(cerceve, 1);
    v->addWidget(soru);
    v->addLayout(d.layout);
}

// Builds seven lines whose captions are padded to the same width, with the note last. The caption
// "Kargo" appears twice: first for the cargo type, then for the cargo company.
QString TONAYSIP::ozetMetni(const Ozet& o) {
    return QStringLiteral("Kullanıcı: ") + o.kullanici + QLatin1Char('\n') +
           QStringLiteral("Cari     : ") + o.cari + QLatin1Char('\n') +
           QStringLiteral("Teslim   : ") + o.teslim + QLatin1Char('\n') +
           QStringLiteral("Kargo    : ") + o.kargoTuru + QLatin1Char('\n') +
           QStringLiteral("Tutar    : ") + o.tutar + QLatin1Char('\n') +
           QStringLiteral("Kargo    : ") + o.kargo + QLatin1Char('\n') +
           QStringLiteral("Açıklama : ") + o.aciklama;
}

void TONAYSIP::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    platform::centreOnOwner(this);
}

}  // namespace kv::basket
