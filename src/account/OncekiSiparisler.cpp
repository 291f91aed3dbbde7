/*
 * The previous-orders tab shows a grid over ONCEKILER with fixed design columns, filled in the
 * background from the account service. Its context menu's first item opens an order's detail
 * window, and so does a double click. All loads share one SekmeYuklemesi: basla returns a request
 * number, each callback checks it with sonMu so only the latest request finishes, and bitir ends
 * the wait. After every load, the note widths are set again and the seller note column is shown or
 * hidden by the customer type.
 */
#include "account/OncekiSiparisler.h"

#include <QHeaderView>
#include <QMenu>
#include <QVBoxLayout>

#include "account/Tayrinti_siparis.h"
#include "common/Kolonlar.h"
#include "common/MesajKutusu.h"
#include "common/Tablolar.h"
#include "platform/widgets/Fonts.h"

namespace kv::account {

using common::kolon;

namespace {

// One design column: the table field, its header caption, the two flags passed to kolon, and the
// starting width in pixels.
struct Kolon {
    const char* alan;
    const char* baslik;
    bool gorunur;
    bool secilir;
    int genislik;
};
// The list's columns in their order, with their widths on screen.
constexpr Kolon kKolonlar[] = {
    {"CARINO", "", false, false, 84},
    {"IDNO", "Sipariş No", true, true, 80},
    {"TARIH", "Tarih", true, true, 84},
    {"KUR", "Kur", false, false, 44},
    {"KURTL", "Kur TL", false, false, 84},
    {"VERENIDNO", "", false, false, 84},
    {"KARGO", "Kargo Türü", true, true, 150},
    {"TESLIM", "Teslim", true, true, 150},
    {"VEREN", "Veren", true, true, 150},
    {"CARIKOD", "Cari Kod", false, true, 204},
    {"CARIADI", "Cari Adı", false, true, 404},
    {"VERGI", "Vergi Tutarı", true, true, 109},
    {"NETTUTAR", "Net Tutar", true, true, 104},
    {"TUTAR", "Genel Toplam", true, true, 106},  // the order's net plus VAT
    {"DURUM", "Durum", true, true, 150},
    {"KARGOADI", "Kargo Adı", true, true, 150},
    {"VERENINNOTU", "Verenin Notu", true, true, 200},
    {"ALANNOTU", "Alanın Notu", true, true, 200},
    {"SATICINOTU", "Satıcı Notu", false, false, 200},
};

}  // namespace

OncekiSiparisler::OncekiSiparisler(Baglam baglam, QWidget* parent)
    : QWidget(parent), b_(std::move(baglam)) {
    cxGridDBTableView2 = new platform::DataGrid(&ONCEKILER, this);
    cxGridDBTableView2->setObjectName(QStringLiteral("cxGridDBTableView2"));
    cxGridDBTableView2->setDataRowHeight(40);
    cxGridDBTableView2->setHeaderHeight(40);
    cxGridDBTableView2->setSkin(platform::GridSkin::VS2010);
    cxGridDBTableView2->setFont(platform::uiFont(13));
    kolonlariKur();
    yukleme_ = std::make_unique<common::SekmeYuklemesi>(b_.bekleResmi, cxGridDBTableView2,
                                                        cxGridDBTableView2->gridModel());

    poponceki = new QMenu(this);
    poponceki->setObjectName(QStringLiteral("poponceki"));
    S1 = poponceki->addAction(QStringLiteral("Siparişi İncele"));
    S1->setObjectName(QStringLiteral("S1"));
    poponceki->addSeparator();
    SipariBakiyeleriniz1 = poponceki->addAction(QStringLiteral("Sipariş Bakiyeleriniz"));
    SipariBakiyeleriniz1->setObjectName(QStringLiteral("SipariBakiyeleriniz1"));
    poponceki->addSeparator();
    T1 = poponceki->addAction(QStringLiteral("Tüm Siparişler"));
    T1->setObjectName(QStringLiteral("T1"));
    // Enabled by the main window when it opens the window behind the item.
    SipariBakiyeleriniz1->setEnabled(false);
    T1->setEnabled(false);
    connect(S1, &QAction::triggered, this, &OncekiSiparisler::S1Click);
    connect(SipariBakiyeleriniz1, &QAction::triggered, this, &OncekiSiparisler::bakiyelerIstendi);
    connect(T1, &QAction::triggered, this, &OncekiSiparisler::tumSiparislerIstendi);
    cxGridDBTableView2->setContextMenuPolicy(Qt::CustomContextMenu);
    // The click position is in the grid's coordinates, so it is mapped to the screen before the
    // menu pops up.
    connect(cxGridDBTableView2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { poponceki->popup(cxGridDBTableView2->mapToGlobal(p)); });
    connect(cxGridDBTableView2, &platform::DataGrid::rowDoubleClicked, this,
            [this](int) { S1Click(); });

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(cxGridDBTableView2);
}

void OncekiSiparisler::kolonlariKur() {
    QList<platform::GridColumn> c;
    for (const Kolon& k : kKolonlar)
        c << kolon(k.alan, k.baslik, k.gorunur, k.secilir, 1);
    cxGridDBTableView2->setColumns(std::move(c));
    genislikleriYaz();
}

void OncekiSiparisler::genislikleriYaz() {
    QHeaderView* h = cxGridDBTableView2->horizontalHeader();
    // Header section i matches kKolonlar[i], because setColumns received the columns in this same
    // order.
    for (int i = 0; i < int(std::size(kKolonlar)); ++i)
        h->resizeSection(i, kKolonlar[i].genislik);
    cxGridDBTableView2->widenToMinimums();
}

// Types 1 and 2 get the seller note column shown and offered; any other type has it hidden and not
// offered. The column is found by field name through columnOf.
void OncekiSiparisler::KullaniciTipiUygula(int tip) {
    tip_ = tip;
    const int c =
        cxGridDBTableView2->gridModel()->columnOf(service::Order::Kolon::SaticiNotu.toString());
    const bool temsilci = tip == 1 || tip == 2;
    cxGridDBTableView2->setColumnShown(c, temsilci);
    cxGridDBTableView2->setColumnOffered(c, temsilci);
    // Each time the column is shown, it gets the width 200 back.
    if (temsilci)
        cxGridDBTableView2->horizontalHeader()->resizeSection(c, 200);
}

void OncekiSiparisler::Yukle() {
    // basla starts the wait and returns this load's number, which the callback compares against.
    const int no = yukleme_->basla();
    b_.hesap->oncekiSiparisler(
        this, [this, no](service::Sonuc<service::HesapServisi::Tablo> sonuc) {
            if (!yukleme_->sonMu(no))
                return;  // overtaken: the latest load finishes the tab
            if (sonuc.tamam()) {
                // The result's rows are swapped into ONCEKILER, and the grid shows them. On
                // failure, the rows already shown stay.
                ONCEKILER.swapContents(**sonuc.deger);
                common::ParaBicimi(ONCEKILER);
            }
            // The wait ends whatever the result, so the grid is usable again even after an error.
            yukleme_->bitir();
            QHeaderView* h = cxGridDBTableView2->horizontalHeader();
            const auto genislik = [&](QStringView f, int w) {
                h->resizeSection(cxGridDBTableView2->gridModel()->columnOf(f.toString()), w);
            };
            // These widths are set after every load, whether or not it returned rows.
            genislik(service::Order::Kolon::VereninNotu, 200);
            genislik(service::Order::Kolon::AlaninNotu, 200);
            KullaniciTipiUygula(b_.hesap->musteriTipi());
            // Design widths, but a date or an amount wider than its column widens it.
            cxGridDBTableView2->widenToMinimums();
            emit yuklendi();
            // The error box comes after yuklendi, so connected receivers run before the modal box
            // blocks.
            if (sonuc.hata) {
                common::MesajKutusu(service::HesapServisi::mesaj(*sonuc.hata),
                                    common::MesajTuru::Hata, QMessageBox::Ok, 2);
            }
        });
}

void OncekiSiparisler::S1Click() {
    const int r = cxGridDBTableView2->currentTableRow();
    // No detail is opened while any request is running, on an empty grid, or before the table is
    // active.
    if (r < 0 || !ONCEKILER.isActive() || yukleme_->suruyor())
        return;
    const int idno = service::Order::oku(ONCEKILER, r).idno;
    // The detail request takes a new number. A tab reload started meanwhile overtakes it, and then
    // the window never opens.
    const int no = yukleme_->basla();
    b_.hesap->siparisAyrintisi(
        this, idno, [this, no](service::Sonuc<service::HesapServisi::SiparisAyrintisi> sonuc) {
            if (!yukleme_->sonMu(no))
                return;
            yukleme_->bitir();
            if (sonuc.hata) {
                common::MesajKutusu(service::HesapServisi::mesaj(*sonuc.hata),
                                    common::MesajTuru::Hata, QMessageBox::Ok, 2);
                return;
            }
            // An order without lines opens no window and shows no message.
            if (sonuc.deger->satirlar->rowCount() == 0)
                return;
            // The window lives on the stack until the callback returns, after the modal exec. The
            // pointer sent by ayrintiAcildi is valid only until then.
            Tayrinti_siparis pencere(window());
            pencere.Goster(*sonuc.deger->satirlar, sonuc.deger->dip);
            pencere.SepetHesapla();
            emit ayrintiAcildi(&pencere);
            pencere.exec();
        });
}

}  // namespace kv::account
