/*
 * Builds a small modal date dialog for a report: one or two calendar-popup date editors, both
 * starting at today and shown as dd.MM.yyyy, laid out in a grid above the "Seç" button, which
 * accepts the dialog. The caller reads tarih1() and tarih2() after it closes.
 */
#include "desk/Ttarihsec.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "platform/widgets/Fonts.h"

namespace kv::desk {

Ttarihsec::Ttarihsec(bool ikiTarih, QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("tarihsec"));
    setWindowTitle(QStringLiteral("Tarih Seç"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(platform::uiFont(13, true));
    // Makes both pickers alike; each is parented to the dialog, so Qt deletes them with it.
    const auto secici = [this](const char* ad) {
        auto* d = new QDateEdit(QDate::currentDate(), this);
        d->setObjectName(QString::fromLatin1(ad));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setMinimumWidth(200);
        return d;
    };
    Label1 = new QLabel(QStringLiteral("Tarih 1:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    DateTimePicker1 = secici("DateTimePicker1");
    Label2 = new QLabel(QStringLiteral("Tarih 2:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    DateTimePicker2 = secici("DateTimePicker2");
    Button1 = new QPushButton(QStringLiteral("Seç"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // As the default button, Enter pressed in a picker accepts the dialog.
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    auto* g = new QGridLayout(this);
    g->addWidget(Label1, 0, 0, Qt::AlignRight);
    g->addWidget(DateTimePicker1, 0, 1);
    g->addWidget(Label2, 1, 0, Qt::AlignRight);
    g->addWidget(DateTimePicker2, 1, 1);
    g->addWidget(Button1, 2, 1, Qt::AlignRight);
    // The second picker is hidden, not left out, so tarih2() still answers (today unless changed).
    Label2->setVisible(ikiTarih);
    DateTimePicker2->setVisible(ikiTarih);
    // The shorter height fits the dialog without the hidden second row.
    resize(366, ikiTarih ? 160 : 120);
}

QDate Ttarihsec::tarih1() const {
    return DateTimePicker1->date();
}

QDate Ttarihsec::tarih2() const {
    return DateTimePicker2->date();
}

}  // namespace kv::desk
