#include "account/Ttumsiparisler.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "account/BakiyeKolonlari.h"
#include "common/CagriKaliplari.h"
#include "common/ExcelKaydet.h"
#include "common/Kolonlar.h"
#include "common/Tablolar.h"
#include "remote/TServerMethods1Client.h"

namespace kv::account {

Ttumsiparisler::Ttumsiparisler(const remote::TSonucBilgisi& bilgi,
                               const remote::ServerConnection& bagc, int stokno, QWidget* parent)
    : QDialog(parent), bilgi_(bilgi), bagc_(bagc), stokno_(stokno) {
    setObjectName(QStringLiteral("tumsiparisler"));
    setWindowTitle(QStringLiteral("Sipariş Hareketleri"));
    resize(1284, 661);

    cxGridDBTableView1 = new platform::DataGrid(&bakiyesepet, this);
    cxGridDBTableView1->setObjectName(QStringLiteral("cxGridDBTableView1"));
    cxGridDBTableView1->setDataRowHeight(40);
    cxGridDBTableView1->setHeaderHeight(40);
    cxGridDBTableView1->setColumns(bakiyeKolonlari());
    bakiyeKolonlariniUygula(*cxGridDBTableView1, bilgi.MusteriTipi());
    common::altToplamlar(*cxGridDBTableView1, "VERILISTARIHI", {"MIKTAR", "KALAN"});
    cxGridDBTableView1->viewport()->installEventFilter(this);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("altpanel"));
    panel->setFixedHeight(68);
    Button2 = new QPushButton(QStringLiteral("Excel Kaydet"), panel);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1 = new QPushButton(QStringLiteral("Kapat"), panel);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(4, 4, 4, 4);
    h->addStretch(1);
    for (QPushButton* b : {Button2, Button1}) {
        b->setFixedSize(120, 60);
        b->setAutoDefault(false);
        h->addWidget(b);
    }
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &Ttumsiparisler::ExcelKaydet);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(cxGridDBTableView1, 1);
    v->addWidget(panel);
}

bool Ttumsiparisler::Ac(QWidget* sahip, const remote::TSonucBilgisi& bilgi,
                        const remote::ServerConnection& bagc, int stokno) {
    Ttumsiparisler pencere(bilgi, bagc, stokno, sahip);
    if (!pencere.Getir())
        return false;
    pencere.Goster();
    pencere.exec();
    return true;
}

bool Ttumsiparisler::Getir() {
    cxGridDBTableView1->setSkin(platform::GridSkin::Whiteprint);
    return common::klondaCagir(bagc_, [this](remote::ServerConnection& bagim) {
        remote::TServerMethods1Client proxy(&bagim);
        const platform::MemTable& sonuc = proxy.TumSiparislerVer(bilgi_.CARINO(), stokno_);
        cxGridDBTableView1->gridModel()->detach();
        bakiyesepet.disableControls();
        bakiyesepet.copyFrom(sonuc);
        common::ParaBicimi(bakiyesepet);
        bakiyesepet.enableControls();
        cxGridDBTableView1->gridModel()->attach();
    });
}

void Ttumsiparisler::Goster() {
    const QScreen* ekran = screen();
    const QRect alan = ekran ? ekran->geometry() : QRect(0, 0, 1384, 811);
    setGeometry(50, 50, alan.width() - 100, alan.height() - 150);
}

void Ttumsiparisler::ExcelKaydet() {
    common::ExcelKaydet(this, *cxGridDBTableView1);
}

// The columns share the grid's width by weight, none narrower than its caption, amounts and
// dates read (the grid scrolls sideways when they do not fit). The viewport's own resizes are
// the ones to follow: the grid's come before its viewport has its new width.
bool Ttumsiparisler::eventFilter(QObject* o, QEvent* e) {
    if (o == cxGridDBTableView1->viewport() && e->type() == QEvent::Resize)
        cxGridDBTableView1->fitColumnsByWeight(cxGridDBTableView1->viewport()->width());
    return QDialog::eventFilter(o, e);
}

}  // namespace kv::account
