/*
 * Runs the open order balances dialog, built for three places: the tab, the main window and the
 * desk. The place and the customer type pick the visible columns, and the place decides whether
 * the status legend shows. BakiyeAlalim loads the list in the background. Each load and each
 * change takes a number from the load tracker, and only the latest answer is shown, by
 * listeyiGoster, which also writes the open totals and focuses the first line. Focusing a line
 * fetches its order's footer, once per order. The popup deletes a balance, changes it or changes
 * its price, each through degistir, which blocks the menu and takes the refreshed list from the
 * server's answer.
 */
#include "account/Tbakiyesiparisler.h"

#include <QEvent>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include "account/BakiyeKolonlari.h"
#include "common/DurumAciklamasi.h"
#include "common/ExcelKaydet.h"
#include "common/Kolonlar.h"
#include "common/MesajKutusu.h"
#include "common/Tablolar.h"
#include "common/Tbakiyedegistir.h"
#include "common/Tfiyatdegistir.h"
#include "platform/NumberFormat.h"
#include "platform/widgets/AmountEdit.h"
#include "platform/widgets/Fonts.h"

namespace kv::account {

using common::MesajDugmesi;
using common::MesajKutusu;
using common::MesajTuru;

namespace {

// A number as plain text, with the locale's decimal separator and no grouping.
QString sayiYazisi(double v) {
    return platform::formatFloat(u"", v);
}

}  // namespace

Tbakiyesiparisler::Tbakiyesiparisler(const service::HesapServisi& hesap, Yer yer, QWidget* parent)
    : QDialog(parent), hesap_(hesap), yer_(yer) {
    setObjectName(QStringLiteral("bakiyesiparisler"));
    setWindowTitle(QStringLiteral("Bakiye Siparişler"));
    setFont(platform::uiFont(11));
    resize(1284, 636);

    cxGridDBTableView1 = new platform::DataGrid(&bakiyesepet, this);
    cxGridDBTableView1->setObjectName(QStringLiteral("cxGridDBTableView1"));
    cxGridDBTableView1->setDataRowHeight(40);
    cxGridDBTableView1->setHeaderHeight(40);
    cxGridDBTableView1->setFilterButtonsEnabled(true);
    cxGridDBTableView1->setSkin(platform::GridSkin::Whiteprint);
    kolonlariKur();
    // The load tracker gets no wait image, only the grid and its model; basla, sonMu and bitir
    // number the loads and close them.
    yukleme_ = std::make_unique<common::SekmeYuklemesi>(nullptr, cxGridDBTableView1,
                                                        cxGridDBTableView1->gridModel());
    common::altToplamlar(*cxGridDBTableView1, "VERILISTARIHI", {"MIKTAR", "KALAN"});
    // Resizes of the grid itself reach eventFilter, which shares the columns out again.
    cxGridDBTableView1->installEventFilter(this);
    // A new current row asks for that line's order footer.
    connect(cxGridDBTableView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { SatirDegisti(); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    B1 = PopupMenu1->addAction(QStringLiteral("Bakiyeyi Sil"));
    B1->setObjectName(QStringLiteral("B1"));
    PopupMenu1->addSeparator();
    B2 = PopupMenu1->addAction(QStringLiteral("Bakiye Değiştir"));
    B2->setObjectName(QStringLiteral("B2"));
    PopupMenu1->addSeparator();
    F1 = PopupMenu1->addAction(QStringLiteral("Fiyat Değiştir"));
    F1->setObjectName(QStringLiteral("F1"));
    // Only the representatives who set prices change them.
    F1->setVisible(hesap_.musteriTipi() == 2);
    connect(B1, &QAction::triggered, this, &Tbakiyesiparisler::B1Click);
    connect(B2, &QAction::triggered, this, &Tbakiyesiparisler::B2Click);
    connect(F1, &QAction::triggered, this, &Tbakiyesiparisler::F1Click);
    cxGridDBTableView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu opens where the grid was clicked, mapped to screen coordinates.
    connect(cxGridDBTableView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(cxGridDBTableView1->mapToGlobal(p)); });

    durumPaneli = new QFrame(this);
    durumPaneli->setObjectName(QStringLiteral("durumpaneli"));
    durumPaneli->setFrameShape(QFrame::Panel);
    durumPaneli->setFrameShadow(QFrame::Sunken);
    durumPaneli->setFixedHeight(27);
    common::DurumAciklamasiKur(durumPaneli, 24);
    // In the tab the main window's own legend stands right under it: the grid takes the room.
    durumPaneli->setVisible(yer_ != Yer::Sekme);

    // The list is of what is still open: so are its totals, and the group says so.
    const SiparisAltPaneli alt = SiparisAltPaneliKur(this, QStringLiteral("Kalan Tutar"));
    etiketler = alt.bilgiler;
    tutar = alt.tutar;
    Button1 = alt.Button1;
    Button2 = alt.Button2;
    connect(Button1, &QPushButton::clicked, this, &QDialog::close);
    connect(Button2, &QPushButton::clicked, this, &Tbakiyesiparisler::Button2Click);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(cxGridDBTableView1, 1);
    v->addWidget(durumPaneli);
    v->addWidget(alt.panel);
}

// Starts from the shared balance columns and turns some on or off; goster shows and offers a
// column together, or hides and withdraws it. Traced through the cases: type 2 gets ILKFIYAT and
// ELDEKI everywhere, plus the two order figures except in the main window. Type 0 gets ELDEKI and
// the order figures only at the desk. Type 3 loses DURUM everywhere except the desk.
void Tbakiyesiparisler::kolonlariKur() {
    platform::DataGrid& g = *cxGridDBTableView1;
    g.setColumns(bakiyeKolonlari());
    const auto goster = [&g](const char* alan, bool acik) {
        const int c = g.gridModel()->columnOf(QString::fromLatin1(alan));
        g.setColumnShown(c, acik);
        g.setColumnOffered(c, acik);
    };
    const int tip = hesap_.musteriTipi();
    if (tip == 2)
        goster("ILKFIYAT", true);
    // Representatives see what is on hand; in the tab and at the desk also the item's order
    // figures. At the desk they always do.
    if (tip == 1 || tip == 2 || yer_ == Yer::Masa) {
        goster("ELDEKI", true);
        if (yer_ != Yer::AnaPencere) {
            goster("ALINANSIPARIS", true);
            goster("VERILENSIPARIS", true);
        }
    }
    if (tip == 3 && yer_ != Yer::Masa)
        goster("DURUM", false);
}

// The dialog lives on the stack. Its load starts before exec, so the answer arrives inside the
// modal loop. At the desk the window is maximized; elsewhere Goster places it.
void Tbakiyesiparisler::Ac(QWidget* sahip, const service::HesapServisi& hesap, Yer yer) {
    Tbakiyesiparisler pencere(hesap, yer, sahip);
    pencere.BakiyeAlalim();
    if (yer == Yer::Masa)
        pencere.setWindowState(Qt::WindowMaximized);
    else
        pencere.Goster();
    pencere.exec();
}

void Tbakiyesiparisler::hataGoster(const service::ServisHatasi& h) {
    MesajKutusu(service::HesapServisi::mesaj(h), MesajTuru::Hata, QMessageBox::Ok, 2);
}

// The callback drops the answer of any load that has been overtaken since. A failed load keeps the
// rows already shown. yuklendi is emitted before the error box, so listeners learn that the load
// ended while the box is still open.
void Tbakiyesiparisler::BakiyeAlalim() {
    const int no = yukleme_->basla();
    hesap_.bakiyeler(this, [this, no](service::Sonuc<service::HesapServisi::Tablo> sonuc) {
        if (!yukleme_->sonMu(no))
            return;  // overtaken: the latest load shows the list
        listeyiGoster(sonuc.tamam() ? sonuc.deger->get() : nullptr);
        emit yuklendi();
        if (sonuc.hata)
            hataGoster(*sonuc.hata);
    });
}

// A null table keeps the current rows. The totals count only the open quantities.
void Tbakiyesiparisler::listeyiGoster(platform::MemTable* okunan) {
    if (okunan) {
        bakiyesepet.swapContents(*okunan);
        common::ParaBicimi(bakiyesepet);
    }
    yukleme_->bitir();
    TutarYaz(service::OrderLine::hepsi(bakiyesepet), tutar,
             service::OrderLine::Toplam::AcikMiktarlar);
    // The first line is focused, and its order's information shown, as after any load.
    dipIdno_ = -1;
    // dipIdno_ was reset just before, so the first line's order is fetched again even if it is
    // unchanged. Meanwhile DipGoster rewrites the labels from the footer already held.
    DipGoster();
    // The explicit SatirDegisti call covers the case where row 0 was already current and no change
    // signal fires. An empty list asks for no footer.
    if (common::TabloDolu(bakiyesepet)) {
        cxGridDBTableView1->setCurrentTableRow(0);
        SatirDegisti();  // also when the first line was focused before
    }
    KolonBoyutla();
}

// Uses the whole screen, not its available area: 50 pixels in from the top and left, 100 narrower
// and 150 shorter. Without a screen, the 1384 by 811 fallback gives 1284 by 661 at 50, 50.
void Tbakiyesiparisler::Goster() {
    const QScreen* ekran = screen();
    const QRect alan = ekran ? ekran->geometry() : QRect(0, 0, 1384, 811);
    setGeometry(alan.left() + 50, alan.top() + 50, alan.width() - 100, alan.height() - 150);
}

// Returns -1 both for no current row and for a current row past the table's end, so callers never
// read outside the table.
int Tbakiyesiparisler::odakSatiri() const {
    const int r = cxGridDBTableView1->currentTableRow();
    return r >= 0 && r < bakiyesepet.rowCount() ? r : -1;
}

// Each request takes a new number from dipNo_, and an answer counts only if no other order's
// footer was asked for since. A failure clears dipIdno_ only if it still names this order, so the
// next focus on it fetches it again.
void Tbakiyesiparisler::SatirDegisti() {
    const int r = odakSatiri();
    if (r < 0)
        return;
    const int idno = service::OrderLine::oku(bakiyesepet, r).idno;
    // The lines of one order share its information: it is fetched once per order.
    if (idno == dipIdno_)
        return;
    dipIdno_ = idno;
    const int no = ++dipNo_;
    hesap_.siparisDipi(this, idno, [this, no, idno](service::Sonuc<service::OrderFooter> sonuc) {
        if (no != dipNo_)
            return;  // another line has been focused since
        if (sonuc.hata) {
            if (dipIdno_ == idno)
                dipIdno_ = -1;  // fetched again when the line is focused again
            hataGoster(*sonuc.hata);
            return;
        }
        asagi = *sonuc.deger;
        DipGoster();
    });
}

// dipGosterildi is emitted after the labels are written, so listeners find the footer already in
// place.
void Tbakiyesiparisler::DipGoster() {
    DipYaz(asagi, etiketler);
    emit dipGosterildi();
}

// The three actions stay disabled while a change is in flight, and the click handlers check
// isEnabled, so no second change is sent meanwhile. The change takes a load number, which
// overtakes any list load still running, and the actions come back even when the answer is
// overtaken. A failure redraws the rows already held. A refusal still shows the list the answer
// brought, then its reason. tamam runs only on success, after bakiyeDegisti.
void Tbakiyesiparisler::degistir(const std::function<void(DegisiklikDevami)>& gonder,
                                 const std::function<void()>& tamam) {
    for (QAction* a : {B1, B2, F1})
        a->setEnabled(false);
    const int no = yukleme_->basla();
    gonder([this, no, tamam](service::Sonuc<service::HesapServisi::DegisiklikCevabi> sonuc) {
        for (QAction* a : {B1, B2, F1})
            a->setEnabled(true);
        if (!yukleme_->sonMu(no))
            return;
        if (sonuc.hata) {
            // Nothing was sent, or the answer never came: the list as it was.
            listeyiGoster(nullptr);
            emit yuklendi();
            hataGoster(*sonuc.hata);
            return;
        }
        service::HesapServisi::DegisiklikCevabi& c = *sonuc.deger;
        listeyiGoster(c.bakiyeler.get());
        emit yuklendi();
        // Said only when the server made the change; a refusal shows its reason.
        if (c.red) {
            hataGoster(*c.red);
            return;
        }
        emit bakiyeDegisti();
        if (tamam)
            tamam();
    });
}

void Tbakiyesiparisler::B1Click() {
    const int r = odakSatiri();
    if (r < 0 || !B1->isEnabled())
        return;
    // The balance is read before the question, so the line confirmed is the one focused at the
    // click; the lambda holds its own copy of it.
    const service::OpenBalance b = service::OpenBalance::oku(bakiyesepet, r);
    if (MesajKutusu(QStringLiteral("Sipariş Bakiyesini Silmek İstiyor musunuz ?"), MesajTuru::Soru,
                    QMessageBox::Yes | QMessageBox::No, 1) != MesajDugmesi::Evet) {
        return;
    }
    degistir([this, b](DegisiklikDevami devam) { hesap_.bakiyeSil(this, b, std::move(devam)); },
             {});
}

void Tbakiyesiparisler::B2Click() {
    const int r = odakSatiri();
    if (r < 0 || !B2->isEnabled())
        return;
    const service::OpenBalance b = service::OpenBalance::oku(bakiyesepet, r);
    if (MesajKutusu(QStringLiteral("Sipariş Bakiyesini Değiştirmek İstiyor musunuz ?"),
                    MesajTuru::Soru, QMessageBox::Yes | QMessageBox::No, 0) != MesajDugmesi::Evet) {
        return;
    }
    common::Tbakiyedegistir d(this);
    d.barkod->setText(b.satir.barkod);
    d.adi->setText(b.satir.aciklama);
    d.finishkod->setText(b.satir.finishKod);
    d.marka->setText(b.satir.marka);
    d.model->setText(b.satir.model);
    d.alinansiparis->setText(sayiYazisi(b.satir.miktar));
    d.teslimedilen->setText(sayiYazisi(b.satir.teslimEdilen));
    d.elimizde->setText(sayiYazisi(b.eldeki));
    d.eskibakiye->setText(sayiYazisi(b.satir.kalan));
    // Customers of type 0 do not see the quantity on hand.
    if (hesap_.musteriTipi() == 0) {
        d.elimizde->hide();
        d.elimizdeBaslik->hide();
    }
    // The dialog is handed out before its modal loop starts, so a listener can fill or answer it.
    emit diyalogAcildi(&d);
    if (d.exec() != QDialog::Accepted)
        return;
    // Without a new balance from the dialog, nothing is sent.
    const std::optional<int> yeni = d.yeniBakiye();
    if (!yeni)
        return;
    degistir([this, b, y = *yeni](
                 DegisiklikDevami devam) { hesap_.bakiyeDegistir(this, b, y, std::move(devam)); },
             [] {
                 MesajKutusu(QStringLiteral("Bakiye Değiştirildi !"), MesajTuru::Bilgi,
                             QMessageBox::Ok, 2);
             });
}

void Tbakiyesiparisler::F1Click() {
    // F1 is hidden for all types but 2. This check also stops a call made while the action is
    // hidden or while a change is in flight.
    if (!F1->isVisible() || !F1->isEnabled())
        return;
    const int r = odakSatiri();
    if (r < 0)
        return;
    const service::OpenBalance b = service::OpenBalance::oku(bakiyesepet, r);
    common::Tfiyatdegistir d(this);
    // The dialog gets the line's VAT as a percentage rate, its unit price in lira and its
    // discount.
    d.kdvoran = money::Oran::yuzde(b.satir.kdv);
    d._fiyat->setValue(b.satir.birimFiyat.lira());
    d._iskonto->setValue(b.satir.indirim);
    emit diyalogAcildi(&d);
    if (d.exec() != QDialog::Accepted)
        return;
    // Both values must come back from the dialog, or nothing is sent.
    const std::optional<double> fiyat = d.fiyat(), iskonto = d.iskonto();
    if (!fiyat || !iskonto)
        return;
    degistir([this, b, f = *fiyat, i = *iskonto](
                 DegisiklikDevami devam) { hesap_.fiyatDegistir(this, b, f, i, std::move(devam)); },
             [this] {
                 QMessageBox::information(this, QStringLiteral("Bilgi"),
                                          QStringLiteral("Fiyat Değiştirildi !"));
             });
}

void Tbakiyesiparisler::Button2Click() {
    common::ExcelKaydet(this, *cxGridDBTableView1);
}

// The grid's width is shared among the columns by weight on every screen: fitting each
// column to its contents would push the remaining balance off a narrow one. Numbers, dates
// and captions stay whole; when they do not fit, the grid scrolls sideways.
void Tbakiyesiparisler::KolonBoyutla() {
    cxGridDBTableView1->fitColumnsByWeight(cxGridDBTableView1->width() - 30);
}

// Only resizes of the grid refit the columns, and the event is always passed on, never consumed.
bool Tbakiyesiparisler::eventFilter(QObject* o, QEvent* e) {
    if (o == cxGridDBTableView1 && e->type() == QEvent::Resize)
        KolonBoyutla();
    return QDialog::eventFilter(o, e);
}

}  // namespace kv::account
