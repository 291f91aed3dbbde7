/*
 * Shows an account's statement: a balance chart above a grid over the EKSTRE table, with the debit
 * and credit totals and their difference in the grid's footer. Yukle asks the account service for
 * the statement, computes it into a new table and swaps that into EKSTRE. A double click or the
 * context menu's action opens the chosen movement as an invoice or collection window fetched from
 * the same service. Loads and detail fetches share one SekmeYuklemesi: each starts with basla(),
 * and a reply is dropped when sonMu says a later start has overtaken it.
 */
#include "account/CariEkstre.h"

#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <QStyle>
#include <QVBoxLayout>
#include <memory>

#include "account/EkstreGrafigi.h"
#include "account/EkstreHesabi.h"
#include "account/Tayrinti_fatura.h"
#include "account/Tayrinti_tahsilat.h"
#include "common/Kolonlar.h"
#include "common/MesajKutusu.h"
#include "common/Tablolar.h"
#include "platform/NumberFormat.h"
#include "platform/widgets/Fonts.h"

namespace kv::account {

using common::kolon;
using platform::GridColumn;
using platform::GridSummary;

namespace {

// Vertical centring is always added, so callers pass only the horizontal part.
GridColumn hizali(GridColumn c, Qt::Alignment a) {
    c.alignment = a | Qt::AlignVCenter;
    return c;
}

// The footer's difference: debit total less credit total of the rows shown.
EkstreDipToplami dip(const QList<double>& rakamlar, int borc, int alacak) {
    // QList::value returns 0 for an index past the end, so a short list of totals counts as zero
    // debit or credit instead of failing.
    return EkstreDipHesapla(rakamlar.value(borc), rakamlar.value(alacak));
}

}  // namespace

// The grid stays bound to EKSTRE for the widget's life; Yukle replaces the table's contents, never
// the table itself.
CariEkstre::CariEkstre(Baglam baglam, QWidget* parent) : QWidget(parent), b_(std::move(baglam)) {
    cxGridDBTableView4 = new platform::DataGrid(&EKSTRE, this);
    cxGridDBTableView4->setObjectName(QStringLiteral("cxGridDBTableView4"));
    cxGridDBTableView4->setFont(platform::uiFont(15));
    cxGridDBTableView4->setDataRowHeight(40);
    cxGridDBTableView4->setHeaderHeight(40);
    cxGridDBTableView4->setSkin(platform::GridSkin::VS2010);
    cxGridDBTableView4->setFilterButtonsEnabled(true);
    kolonlariKur();
    yukleme_ = std::make_unique<common::SekmeYuklemesi>(b_.bekleResmi, cxGridDBTableView4,
                                                        cxGridDBTableView4->gridModel());
    cxGridDBTableView4->setFooterVisible(true);
    cxGridDBTableView4->viewport()->installEventFilter(this);

    popekstre = new QMenu(this);
    popekstre->setObjectName(QStringLiteral("popekstre"));
    H1 = popekstre->addAction(QStringLiteral("Hareket İncele"));
    H1->setObjectName(QStringLiteral("H1"));
    connect(H1, &QAction::triggered, this, &CariEkstre::H1Click);
    cxGridDBTableView4->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGridDBTableView4, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popekstre->popup(cxGridDBTableView4->mapToGlobal(p)); });
    // A double click does the same as the menu action; the row number is ignored because H1Click
    // reads the grid's current row.
    connect(cxGridDBTableView4, &platform::DataGrid::rowDoubleClicked, this,
            [this](int) { H1Click(); });

    // The balance over time follows the rows the header filters leave.
    grafik = new EkstreGrafigi(this);
    connect(cxGridDBTableView4, &platform::DataGrid::filtersChanged, this,
            [this] { grafik->Ciz(*cxGridDBTableView4, EKSTRE); });

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(grafik);
    // Stretch 1 gives the grid all spare height, and resizeEvent fixes the chart's height.
    v->addWidget(cxGridDBTableView4, 1);
}

void CariEkstre::kolonlariKur() {
    const Qt::Alignment sag = Qt::AlignRight;
    QList<GridColumn> cols = {
        kolon("CARINO", "", false, false, 84),
        kolon("TARIH", "Tarih", true, true, 84),
        kolon("TURADI", "Tür Adı", true, true, 244),
        kolon("EVRAK", "Evrak No", true, true, 180),
        hizali(kolon("BORC", "Borç", true, true, 130), sag),
        hizali(kolon("ALACAK", "Alacak", true, true, 130), sag),
        kolon("KUR", "Kur", true, true, 57),
        hizali(kolon("BAKIYE", "Bakiye", true, true, 130), sag),
        hizali(kolon("D", "D", true, true, 51), Qt::AlignHCenter),
        kolon("IDNO", "", false, false, 84),
        kolon("ACIKLAMA", "Açıklama", true, true, 404),
    };
    for (GridColumn& c : cols)
        c.wordWrap = false;
    cols[3].whole = true;  // a document number cut short names no document
    const QString para = QString::fromLatin1(common::kParaBicimi);
    // These are positions in cols, not field names: adding or moving a column before ACIKLAMA
    // means updating 3, 4, 5, 7 and 8.
    const int borc = 4, alacak = 5;
    cols[borc].summary = {GridSummary::Kind::Sum, para, {}};
    cols[alacak].summary = {GridSummary::Kind::Sum, para, {}};
    // The difference under BAKIYE and its letter under D, over the rows the filters leave.
    cols[8].summary.kind = GridSummary::Kind::Derived;
    // Both lambdas capture by value because borc, alacak and para are locals that are gone when
    // kolonlariKur returns, while the footer evaluates the summaries later.
    cols[8].summary.derive = [borc, alacak](const QList<double>& r) {
        return dip(r, borc, alacak).harf;
    };
    cols[7].summary.kind = GridSummary::Kind::Derived;
    cols[7].summary.derive = [borc, alacak, para](const QList<double>& r) {
        return platform::formatFloat(para, dip(r, borc, alacak).fark);
    };
    cxGridDBTableView4->setColumns(std::move(cols));
}

void CariEkstre::KolonBoyutla() {
    cxGridDBTableView4->fitColumnsInProportion(cxGridDBTableView4->viewport()->width());
}

// The viewport's width changes with the window and when the vertical scroll bar comes or
// goes: the columns follow it.
bool CariEkstre::eventFilter(QObject* o, QEvent* e) {
    // Resizes that arrive while the grid is disabled are not fitted here; Yukle fits the columns
    // again itself after every load.
    if (o == cxGridDBTableView4->viewport() && e->type() == QEvent::Resize &&
        cxGridDBTableView4->isEnabled())
        KolonBoyutla();
    return QWidget::eventFilter(o, e);
}

// On a low screen the chart gives up height so the grid keeps its header, six rows and its
// footer in view.
void CariEkstre::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    constexpr int kGrafikEnFazla = 170, kGrafikEnAz = 120, kSatirlar = 6;
    platform::DataGrid* g = cxGridDBTableView4;
    const int grid = g->horizontalHeader()->height() +
                     kSatirlar * g->verticalHeader()->defaultSectionSize() + g->footerHeight() +
                     g->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * g->frameWidth();
    // Worked case: with a header of 40, six rows of 40, a footer of 40, a scroll bar of 17 and a
    // frame of 1, the grid needs 339. A 460-high widget gives the chart 121, a 400-high one is
    // raised to 120, and a 600-high one is capped at 170.
    grafik->setFixedHeight(qBound(kGrafikEnAz, height() - grid, kGrafikEnFazla));
}

void CariEkstre::hataGoster(const service::ServisHatasi& h) {
    common::MesajKutusu(service::HesapServisi::mesaj(h), common::MesajTuru::Hata, QMessageBox::Ok,
                        2);
}

void CariEkstre::Yukle() {
    using Tablo = service::HesapServisi::Tablo;
    // basla() returns this load's number; the load ends with bitir() in the reply.
    const int no = yukleme_->basla();
    b_.hesap->ekstre(this, [this, no](service::Sonuc<Tablo> sonuc) {
        if (!yukleme_->sonMu(no))
            return;  // overtaken: the latest load finishes the tab
        std::optional<service::ServisHatasi> hata = sonuc.hata;
        if (sonuc.tamam()) {
            try {
                // The statement is computed into a separate table, so EKSTRE keeps its old rows if
                // EkstreHesapla or ParaBicimi throws; only the swap changes what the grid shows.
                platform::MemTable hesaplanan;
                EkstreHesapla(**sonuc.deger, hesaplanan);
                common::ParaBicimi(hesaplanan);
                EKSTRE.swapContents(hesaplanan);
            } catch (...) {
                // Any exception becomes a service error and is then shown like one that came from
                // the service.
                hata = service::ServisHatasi::cagriHatasi(std::current_exception());
            }
        }
        // bitir, the refit and the chart come before the signal, and the message box comes last,
        // so the tab is finished and yuklendi is sent even when an error follows.
        yukleme_->bitir();
        KolonBoyutla();
        grafik->Ciz(*cxGridDBTableView4, EKSTRE);
        emit yuklendi();
        if (hata)
            hataGoster(*hata);
    });
}

void CariEkstre::H1Click() {
    const int satir = cxGridDBTableView4->currentTableRow();
    // Returns while a load or detail fetch is running, so repeated clicks start nothing until the
    // reply arrives.
    if (satir < 0 || !EKSTRE.isActive() || yukleme_->suruyor())
        return;
    const service::StatementRow hareket = service::StatementRow::oku(EKSTRE, satir);
    // Movements whose type name maps to Yok open no window.
    const HareketTurleri tur = HareketTuru(hareket.turAdi);
    if (tur == HareketTurleri::Yok)
        return;
    // One load number covers the fetch that follows; a Yukle started meanwhile overtakes it, and
    // the window is then not opened.
    const int no = yukleme_->basla();
    switch (tur) {
        case HareketTurleri::Fatura:
            b_.hesap->fatura(this, hareket.idno,
                             [this, no](service::Sonuc<service::HesapServisi::Fatura> sonuc) {
                                 if (!yukleme_->sonMu(no))
                                     return;
                                 yukleme_->bitir();
                                 if (sonuc.hata)
                                     return hataGoster(*sonuc.hata);
                                 // An invoice with no totals gets the warning instead of the
                                 // window.
                                 if (!sonuc.deger->toplam) {
                                     common::MesajKutusu(QStringLiteral("Bu evrak bulunamadı."),
                                                         common::MesajTuru::Uyari, QMessageBox::Ok,
                                                         2);
                                     return;
                                 }
                                 // The window is modal over the top-level window and lives on the
                                 // stack only for the exec() call.
                                 Tayrinti_fatura pencere(window());
                                 pencere.Goster(*sonuc.deger->satirlar, *sonuc.deger->toplam);
                                 pencere.EnIyile();
                                 pencere.exec();
                             });
            break;
        case HareketTurleri::Tahsilat:
            b_.hesap->tahsilat(this, hareket.idno,
                               [this, no](service::Sonuc<service::HesapServisi::Tablo> sonuc) {
                                   if (!yukleme_->sonMu(no))
                                       return;
                                   yukleme_->bitir();
                                   if (sonuc.hata)
                                       return hataGoster(*sonuc.hata);
                                   Tayrinti_tahsilat pencere(window());
                                   pencere.Goster(**sonuc.deger);
                                   pencere.EnIyile();
                                   pencere.exec();
                               });
            break;
        case HareketTurleri::Yok:
            break;
    }
}

}  // namespace kv::account
