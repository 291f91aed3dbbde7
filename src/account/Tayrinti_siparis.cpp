/*
 * Builds the order detail dialog around its own table, sepet. The dialog has a grid with the order
 * line columns and subtotals grouped by VERILISTARIHI that sum MIKTAR and KALAN. Below it sits the
 * shared order bottom panel, whose labels and buttons are kept as members. Goster swaps an order's
 * lines into the table and stores its footer; SepetHesapla then writes the totals and the footer
 * and sizes the dialog. On every resize the grid's width is shared out again among the columns by
 * weight.
 */
#include "account/Tayrinti_siparis.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ExcelKaydet.h"
#include "common/Kolonlar.h"
#include "common/Tablolar.h"
#include "platform/widgets/Fonts.h"

namespace kv::account {

using common::kolon;

Tayrinti_siparis::Tayrinti_siparis(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ayrinti_siparis"));
    setWindowTitle(QStringLiteral("Sipariş Ayrıntısı"));
    setFont(platform::uiFont(11));
    resize(1284, 602);
    // The grid is given the address of the member table, which lives as long as the dialog that
    // owns the grid.
    cxGridDBTableView1 = new platform::DataGrid(&sepet, this);
    cxGridDBTableView1->setObjectName(QStringLiteral("cxGridDBTableView1"));
    cxGridDBTableView1->setDataRowHeight(40);
    cxGridDBTableView1->setHeaderHeight(40);
    cxGridDBTableView1->setSkin(platform::GridSkin::VS2010);
    kolonlariKur();
    // This is set after the columns, since it names fields among them.
    common::altToplamlar(*cxGridDBTableView1, "VERILISTARIHI", {"MIKTAR", "KALAN"});

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(cxGridDBTableView1, 1);
    v->addWidget(altPanel());
}

void Tayrinti_siparis::kolonlariKur() {
    // Columns with an empty caption that are neither shown nor offered travel with the rows
    // unseen.
    QList<platform::GridColumn> c = {
        kolon("VERILISTARIHI", "Sipariş Tarihi", true, true, 1),
        kolon("SIRANO", "", false, false, 0),
        kolon("SIPARISNO", "Sipariş No", false, true, 0),
        kolon("CARINO", "", false, false, 0),
        kolon("TARIH", "Tarih", false, true, 1),
        kolon("AKTAR", "", false, false, 0),
        kolon("STOKNO", "", false, false, 0),
        kolon("BARKOD", "Barkod", true, true, 2),
        kolon("FINISHKOD", "FinishKod", true, true, 2),
        kolon("OEMNO", "OEMNo", true, true, 2),
        kolon("STOKADI", "Stok Açıklama", true, true, 3),
        kolon("MIKTAR", "Miktar", true, true, 1),
        kolon("BIRIMFIYAT", "Birim Fiyat", true, true, 1),
        kolon("TUTAR", "Tutar", true, true, 1),
        kolon("INDIRIMORANI1", "İn.Oranı%", true, true, 1),
        kolon("INDIRIMORANI2", "", false, false, 1),
        kolon("INDIRIMORANI3", "", false, false, 1),
        kolon("INDIRIMTUTAR", "İndirim Tutar", false, false, 1),
        kolon("NETBIRIMFIYAT", "Net Fiyat", true, true, 1),
        kolon("KDV", "KDV", true, true, 1),
        kolon("VERGITUTARI", "Vergi Tutarı", true, true, 1),
        kolon("NETTUTAR", "Net Tutar", true, true, 1),
        kolon("KUR", "Kur", false, true, 1),
    };
    for (const char* f : {"KURTL", "VERENIDNO", "TESLIMID", "KARGOID", "IDNO", "VERENSIRANO"})
        c << kolon(f, "", false, false, 1);
    c << kolon("SAAT", "Saat", false, true, 1) << kolon("ACIKLAMA", "Açıklama", false, true, 1)
      << kolon("VEREN", "Veren", true, true, 1) << kolon("CARIKOD", "Cari Kod", false, false, 1)
      << kolon("CARIADI", "Cari Adı", false, false, 1);
    for (const char* f : {"OEM1", "OEM2", "OEM3", "OEM4", "DIGERADI", "DPKOD", "PKOD"})
        c << kolon(f, "", false, true, 1);
    c << kolon("STOK_STOKNO", "", false, false, 1) << kolon("URETICIKODU", "", false, false, 1)
      << kolon("MARKA", "Marka", false, true, 1) << kolon("MODEL", "Model", false, true, 1)
      << kolon("ANAGRUP", "Ana Grup", false, true, 1)
      << kolon("OZELKOD", "Özel Kod", false, true, 1) << kolon("TESLIM", "", false, false, 0)
      << kolon("KARGO", "", false, false, 0)
      << kolon("TESLIMEDILEN", "Teslim Edilen", true, true, 1)
      << kolon("KALAN", "Kalan Bakiye", true, true, 1);
    cxGridDBTableView1->setColumns(std::move(c));
}

QWidget* Tayrinti_siparis::altPanel() {
    // The shared panel builder makes the labels and buttons; they are copied into members so
    // SepetHesapla and the button handlers can reach them.
    const SiparisAltPaneli p = SiparisAltPaneliKur(this);
    etiketler = p.bilgiler;
    aratoplaml = p.tutar.aratoplaml;
    indiriml = p.tutar.indiriml;
    nettutarl = p.tutar.nettutarl;
    vergil = p.tutar.vergil;
    geneltoplaml = p.tutar.geneltoplaml;
    Button1 = p.Button1;
    Button2 = p.Button2;
    connect(Button1, &QPushButton::clicked, this, &QDialog::close);
    connect(Button2, &QPushButton::clicked, this, &Tayrinti_siparis::Button2Click);
    return p.panel;
}

// The model stays detached over both the swap and the money formatting, so the grid never reads
// half-formatted rows. The caller's table gets the dialog's earlier rows.
void Tayrinti_siparis::Goster(platform::MemTable& satirlar, const service::OrderFooter& dip) {
    cxGridDBTableView1->gridModel()->detach();
    sepet.swapContents(satirlar);
    common::ParaBicimi(sepet);
    cxGridDBTableView1->gridModel()->attach();
    asagi = dip;
}

// Needs Goster first: the totals come from all of sepet's lines and the footer from asagi.
void Tayrinti_siparis::SepetHesapla() {
    TutarYaz(service::OrderLine::hepsi(sepet),
             {aratoplaml, indiriml, nettutarl, vergil, geneltoplaml});
    DipYaz(asagi, etiketler);
    DipPencereBoyutla(this);
}

void Tayrinti_siparis::KolonBoyutla() {
    // Thirty pixels are held back from the grid's width before it is shared out among the columns.
    cxGridDBTableView1->fitColumnsByWeight(cxGridDBTableView1->width() - 30);
    cxGridDBTableView1->setSkin(platform::GridSkin::Whiteprint);
}

// Each resize of the dialog shares the grid's width out again after the base class has handled the
// event.
void Tayrinti_siparis::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    KolonBoyutla();
}

// Exports the grid as it stands to an Excel file.
void Tayrinti_siparis::Button2Click() {
    common::ExcelKaydet(this, *cxGridDBTableView1);
}

}  // namespace kv::account
