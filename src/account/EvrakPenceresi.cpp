/*
 * Sets up the shared part of the document dialogs. The constructor creates the grid over `evrak`
 * and the two buttons, and connects the buttons. It adds no layout to the dialog; a derived window
 * places the grid itself and takes the button row from dugmeSirasi.
 */
#include "account/EvrakPenceresi.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "common/ExcelKaydet.h"
#include "platform/widgets/Fonts.h"

namespace kv::account {

EvrakPenceresi::EvrakPenceresi(QWidget* parent) : QDialog(parent) {
    setFont(platform::uiFont(11));
    cxGrid2 = new platform::DataGrid(&evrak, this);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    cxGrid2->setDataRowHeight(40);
    cxGrid2->setHeaderHeight(40);
    cxGrid2->setFilterButtonsEnabled(true);
    cxGrid2->setFooterVisible(true);

    Kapat = new QPushButton(QStringLiteral("Kapat"), this);
    Kapat->setObjectName(QStringLiteral("Kapat"));
    Button2 = new QPushButton(QStringLiteral("Excel Kaydet"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    for (QPushButton* b : {Kapat, Button2}) {
        b->setAutoDefault(false);
        b->setMinimumSize(120, 36);
    }
    // Kapat rejects the dialog, so exec() returns Rejected.
    connect(Kapat, &QPushButton::clicked, this, &EvrakPenceresi::KapatClick);
    connect(Button2, &QPushButton::clicked, this, &EvrakPenceresi::Button2Click);
}

// Returns a new layout with no parent. It becomes owned once the caller adds it to a layout of the
// window.
QHBoxLayout* EvrakPenceresi::dugmeSirasi() {
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    h->addWidget(Button2);
    h->addWidget(Kapat);
    return h;
}

void EvrakPenceresi::Button2Click() {
    common::ExcelKaydet(this, *cxGrid2);
}

}  // namespace kv::account
