/*
 * Builds the read-only window of order lines and opens it once its rows have arrived. Ac asks the
 * account service for the rows in the background and only then builds the window on the stack, so
 * a failed read shows a message and no empty window. Goster moves the rows into the grid's table,
 * Yerlestir sizes the window to the screen, and exec holds the caller's callback until the window
 * closes. stokno_ is kept only for stokno(), and musteriTipi is used only while the columns are
 * built.
 */
#include "account/Ttumsiparisler.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "account/BakiyeKolonlari.h"
#include "common/ExcelKaydet.h"
#include "common/Kolonlar.h"
#include "common/MesajKutusu.h"
#include "common/Tablolar.h"

namespace kv::account {

Ttumsiparisler::Ttumsiparisler(int musteriTipi, int stokno, QWidget* parent)
    : QDialog(parent), stokno_(stokno) {
    setObjectName(QStringLiteral("tumsiparisler"));
    setWindowTitle(QStringLiteral("Sipariş Hareketleri"));
    resize(1284, 661);

    cxGridDBTableView1 = new platform::DataGrid(&bakiyesepet, this);
    cxGridDBTableView1->setObjectName(QStringLiteral("cxGridDBTableView1"));
    cxGridDBTableView1->setDataRowHeight(40);
    cxGridDBTableView1->setHeaderHeight(40);
    cxGridDBTableView1->setColumns(bakiyeKolonlari());
    bakiyeKolonlariniUygula(*cxGridDBTableView1, musteriTipi);
    common::altToplamlar(*cxGridDBTableView1, "VERILISTARIHI", {"MIKTAR", "KALAN"});
    // The filter goes on the viewport rather than the grid; eventFilter explains why.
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
        // With autoDefault off, neither button becomes the dialog's default, so Enter in the grid
        // neither closes the window nor starts an export.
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

void Ttumsiparisler::Ac(QWidget* sahip, const service::HesapServisi& hesap, int stokno) {
    // The customer type is read now, so the callback captures plain values and never touches
    // `hesap` after the call returns.
    const int tip = hesap.musteriTipi();
    hesap.tumSiparisler(sahip, stokno,
                        [sahip, tip, stokno](service::Sonuc<service::HesapServisi::Tablo> sonuc) {
                            if (sonuc.hata) {
                                common::MesajKutusu(service::HesapServisi::mesaj(*sonuc.hata),
                                                    common::MesajTuru::Hata, QMessageBox::Ok, 2);
                                return;
                            }
                            Ttumsiparisler pencere(tip, stokno, sahip);
                            // `deger` holds a pointer to the table that was read, hence the double
                            // dereference; Goster takes that table's rows by swapping.
                            pencere.Goster(**sonuc.deger);
                            pencere.Yerlestir();
                            pencere.exec();
                        });
}

void Ttumsiparisler::Goster(platform::MemTable& satirlar) {
    cxGridDBTableView1->setSkin(platform::GridSkin::Whiteprint);
    // The model is detached while the rows are swapped and formatted, so the grid never reads a
    // half-changed table; attaching afterwards shows the formatted rows at once.
    cxGridDBTableView1->gridModel()->detach();
    bakiyesepet.swapContents(satirlar);
    common::ParaBicimi(bakiyesepet);
    cxGridDBTableView1->gridModel()->attach();
}

void Ttumsiparisler::Yerlestir() {
    const QScreen* ekran = screen();
    // With no screen the fallback is 1384×811, which gives 1284×661 after the margins (1384−100,
    // 811−150), the same size the constructor sets.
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
    // The event is passed on, so the viewport still gets its resize.
    return QDialog::eventFilter(o, e);
}

}  // namespace kv::account
