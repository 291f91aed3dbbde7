/*
 * Builds the basket tab: a grid over the in-memory table sepet, a context menu, and a bottom panel
 * with the delivery and cargo picker, the note, the totals and the send and Excel buttons. Every
 * server call goes through b_.servis with a callback. Loads are numbered by yuklemeBasladi, so
 * only the latest answer passes yuklemeBitti, re-enables the grid and shows its table.
 * sepetiGoster is the single path that puts a read basket into the grid; it then calls gosterildi,
 * which refreshes the tab caption, the totals and the column widths. Deletes and the order send
 * hand their answer to cevaptakiSepet, which either shows the basket the answer carries or
 * reloads.
 */
#include "basket/Sepet.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "basket/TONAYSIP.h"
#include "basket/TeslimKargo.h"
#include "common/ExcelKaydet.h"
#include "common/Kolonlar.h"
#include "common/MesajKutusu.h"
#include "common/Tablolar.h"
#include "common/ToplamPaneli.h"
#include "platform/NumberFormat.h"
#include "platform/widgets/RadioGroup.h"

namespace kv::basket {

using common::kolon;
using common::MesajDugmesi;
using common::MesajKutusu;
using common::MesajTuru;

namespace {

const QString kBaslik = QStringLiteral("Sepet");
// Screen width in pixels at or below which dugmeleriYerlestir puts the buttons under the note. For
// example, 1024 or 1152 puts them under the note, and 1280 keeps them at the right.
constexpr int kGenislikSiniri = 1152;

// The SEC field as a check box column that is neither shown nor offered in the column chooser.
platform::GridColumn secKolonu() {
    platform::GridColumn c = kolon("SEC", "Seç", false, false, 1);
    c.display = platform::GridColumn::Display::CheckBox;
    return c;
}

}  // namespace

Sepet::Sepet(Baglam baglam, QWidget* parent) : QWidget(parent), b_(std::move(baglam)) {
    // The grid reads the member table sepet by address. That is why sepetiGoster swaps new
    // contents into this same table instead of replacing the object.
    cxGrid3DBTableView1 = new platform::DataGrid(&sepet, this);
    cxGrid3DBTableView1->setObjectName(QStringLiteral("cxGrid3DBTableView1"));
    cxGrid3DBTableView1->setDataRowHeight(40);
    cxGrid3DBTableView1->setHeaderHeight(40);
    cxGrid3DBTableView1->setSkin(platform::GridSkin::Whiteprint);
    kolonlariKur();
    // Footer: the number of lines, the quantities and the net amounts of every line.
    common::altToplamlar(*cxGrid3DBTableView1, "VERILISTARIHI", {"MIKTAR", "NETTUTAR"});
    cxGrid3DBTableView1->setEmptyTexts(QStringLiteral("Sepetinizde ürün yok"));

    popsepet = new QMenu(this);
    popsepet->setObjectName(QStringLiteral("popsepet"));
    satirDegistirMenu = popsepet->addAction(QStringLiteral("Satır Değiştir"));
    popsepet->addSeparator();
    satirSilMenu = popsepet->addAction(QStringLiteral("Satır Sil"));
    popsepet->addSeparator();
    hepsiniSilMenu = popsepet->addAction(QStringLiteral("Hepsini Sil"));
    connect(satirDegistirMenu, &QAction::triggered, this, &Sepet::degistir);
    connect(satirSilMenu, &QAction::triggered, this, &Sepet::SatirSil);
    connect(hepsiniSilMenu, &QAction::triggered, this, &Sepet::HepsiniSil);
    cxGrid3DBTableView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click opens the menu at the clicked point, mapped from grid coordinates to screen
    // coordinates.
    connect(cxGrid3DBTableView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popsepet->popup(cxGrid3DBTableView1->mapToGlobal(p)); });
    // The row number the signal passes is ignored; degistir reads the focused line through
    // odakSatiri instead.
    connect(cxGrid3DBTableView1, &platform::DataGrid::rowDoubleClicked, this,
            [this](int) { degistir(); });

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(cxGrid3DBTableView1, 1);
    v->addWidget(altPanel());
    // Fills the five total labels once while building, before any basket has been read.
    ToplamlariYaz();
}

// The third and fourth flags of kolon say whether a column is shown and whether it is offered in
// the column chooser, as the group comments below mark.
void Sepet::kolonlariKur() {
    QList<platform::GridColumn> cols = {
        kolon("VERILISTARIHI", "Sipariş Tarihi", true, true, 1),
        kolon("BARKOD", "Barkod", true, true, 2),
        kolon("STOKADI", "Stok Açıklama", true, true, 3),
        kolon("MIKTAR", "Miktar", true, true, 1),
        kolon("BIRIMFIYAT", "Birim Fiyat", true, true, 1),
        kolon("TUTAR", "Tutar", true, true, 1),
        kolon("INDIRIMORANI1", "İndirim Oranı %", true, true, 1),
        kolon("NETBIRIMFIYAT", "Net Fiyat", true, true, 1),
        kolon("KDV", "KDV", true, true, 1),
        kolon("VERGITUTARI", "Vergi Tutarı", true, true, 1),
        kolon("NETTUTAR", "Net Tutar", true, true, 1),
        kolon("VEREN", "Veren", true, true, 1),
        kolon("DURUM", "Durum", true, true, 1, common::durumResimleri()),
        // Offered in the column chooser.
        kolon("SIPARISNO", "Sipariş No", false, true, 1),
        kolon("TARIH", "Tarih", false, true, 1),
        kolon("FINISHKOD", "FinishKod", false, true, 1),
        kolon("OEMNO", "OEMNo", false, true, 1),
        kolon("KUR", "Kur", false, true, 1),
        kolon("SAAT", "Saat", false, true, 1),
        kolon("ACIKLAMA", "Açıklama", false, true, 1),
        kolon("OEM1", "OEM1", false, true, 1),
        kolon("OEM2", "OEM2", false, true, 1),
        kolon("OEM3", "OEM3", false, true, 1),
        kolon("OEM4", "OEM4", false, true, 1),
        kolon("DIGERADI", "DIGERADI", false, true, 1),
        kolon("DPKOD", "DPKOD", false, true, 1),
        kolon("MARKA", "Marka", false, true, 1),
        kolon("MODEL", "Model", false, true, 1),
        kolon("ANAGRUP", "Ana Grup", false, true, 1),
        kolon("OZELKOD", "Özel Kod", false, true, 1),
        kolon("PKOD", "PKOD", false, true, 1),
        // Neither shown nor offered.
        secKolonu(),
        kolon("SIRANO", "SIRANO", false, false, 1),
        kolon("CARINO", "CARINO", false, false, 1),
        kolon("AKTAR", "AKTAR", false, false, 1),
        kolon("STOKNO", "STOKNO", false, false, 1),
        kolon("INDIRIMORANI2", "INDIRIMORANI2", false, false, 1),
        kolon("INDIRIMORANI3", "INDIRIMORANI3", false, false, 1),
        kolon("INDIRIMTUTAR", "İndirim Tutar", false, false, 1),
        kolon("KURTL", "KURTL", false, false, 1),
        kolon("VERENIDNO", "VERENIDNO", false, false, 1),
        kolon("TESLIMID", "TESLIMID", false, false, 1),
        kolon("KARGOID", "KARGOID", false, false, 1),
        kolon("IDNO", "IDNO", false, false, 1),
        kolon("VERENSIRANO", "VERENSIRANO", false, false, 1),
        kolon("CARIKOD", "Cari Kod", false, false, 1),
        kolon("CARIADI", "Cari Adı", false, false, 1),
        kolon("STOK_STOKNO", "STOK_STOKNO", false, false, 1),
        kolon("URETICIKODU", "URETICIKODU", false, false, 1),
        kolon("KALAN", "Kalan", false, false, 1),
    };
    cxGrid3DBTableView1->setColumns(std::move(cols));
}

// Builds the fixed 131-pixel bottom strip. The labels returned by ToplamPaneliKur are kept in
// members so that ToplamlariYaz can fill them later.
QWidget* Sepet::altPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("sepetaltpanel"));
    panel->setFixedHeight(131);

    // The picker is given the same service so that it can read the cargo companies itself.
    teslimKargo = new TeslimKargo(b_.servis, panel);

    auto* mesaj = new QGroupBox(QStringLiteral("Mesaj"), panel);
    mesaj->setObjectName(QStringLiteral("mesajgrubu"));
    aciklamagir = new QPlainTextEdit(mesaj);
    aciklamagir->setObjectName(QStringLiteral("aciklamagir"));
    aciklamagir->setMinimumWidth(40);  // the panel fits a 1024-pixel screen
    auto* toplamlar = new QGridLayout;
    toplamlar->setVerticalSpacing(0);
    const common::ToplamEtiketleri e = common::ToplamPaneliKur(mesaj, toplamlar, 75);
    aratoplaml = e.aratoplaml;
    indiriml = e.indiriml;
    nettutarl = e.nettutarl;
    vergil = e.vergil;
    geneltoplaml = e.geneltoplaml;
    // The buttons stand at the far right; on a narrow screen they move under the note, which
    // then has their width too.
    altDugmeler_ = new QWidget(mesaj);
    auto* alt = new QHBoxLayout(altDugmeler_);
    alt->setContentsMargins(0, 0, 0, 0);
    auto* mg = new QGridLayout(mesaj);
    // Column 0 holds the note above the button row and takes the spare width; the totals span both
    // rows of column 1.
    mg->setContentsMargins(6, 2, 6, 2);
    mg->addWidget(aciklamagir, 0, 0);
    mg->addWidget(altDugmeler_, 1, 0);
    mg->addLayout(toplamlar, 0, 1, 2, 1);
    mg->setColumnStretch(0, 1);

    sagDugmeler_ = new QWidget(panel);
    auto* sag = new QVBoxLayout(sagDugmeler_);
    sag->setContentsMargins(0, 0, 0, 0);
    Button1 = new QPushButton(QStringLiteral("Gönder"), sagDugmeler_);
    sag->addWidget(Button1);
    Button1->setObjectName(QStringLiteral("Button1"));
    excelbuton = new QPushButton(QStringLiteral("Excel Kaydet"), sagDugmeler_);
    sag->addWidget(excelbuton);
    excelbuton->setObjectName(QStringLiteral("excelbuton"));
    connect(Button1, &QPushButton::clicked, this, &Sepet::Button1Click);
    connect(excelbuton, &QPushButton::clicked, this, &Sepet::ExcelKaydet);
    // Places the buttons at the right first. Because dugmelerNotunAltinda_ starts at -1, this
    // first call never returns early.
    dugmeleriYerlestir(false);

    // From left to right: the picker, the message group that takes the spare width, and the right
    // button column, which is hidden while the buttons sit under the note.
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(2, 2, 2, 2);
    h->addWidget(teslimKargo);
    h->addWidget(mesaj, 1);
    h->addWidget(sagDugmeler_);
    return panel;
}

// Moves both buttons between the right column and the row under the note. The int state (-1, 0 or
// 1) makes the first call always run, and a later call with an unchanged choice returns without
// touching any layout.
void Sepet::dugmeleriYerlestir(bool notunAltinda) {
    if (dugmelerNotunAltinda_ == int(notunAltinda))
        return;
    dugmelerNotunAltinda_ = int(notunAltinda);
    QWidget* yer = notunAltinda ? altDugmeler_ : sagDugmeler_;
    for (QPushButton* b : {Button1, excelbuton}) {
        // Each button is taken out of the layout it is in now before being added to the target
        // layout.
        b->parentWidget()->layout()->removeWidget(b);
        // In the row the buttons are as wide as their captions with a narrow padding.
        b->setStyleSheet(notunAltinda ? QStringLiteral("padding: 4px 6px;") : QString());
        // At the right each button is at least 110 by 50 pixels; in the row only a 30-pixel
        // minimum height is kept.
        b->setMinimumSize(notunAltinda ? QSize(0, 30) : QSize(110, 50));
        yer->layout()->addWidget(b);
    }
    altDugmeler_->setVisible(notunAltinda);
    sagDugmeler_->setVisible(!notunAltinda);
}

// Type 3 hides DURUM and takes it out of the column chooser, and types 1 and 2 show and offer
// KALAN. No call undoes these changes, so after a later call with another type, DURUM stays hidden
// and KALAN stays shown.
void Sepet::KullaniciTipiUygula(int tip) {
    tip_ = tip;
    platform::DataGrid* g = cxGrid3DBTableView1;
    const auto c = [g](const char* f) { return g->gridModel()->columnOf(QString::fromLatin1(f)); };
    if (tip == 3) {
        g->setColumnShown(c("DURUM"), false);
        g->setColumnOffered(c("DURUM"), false);
    }
    if (tip == 1 || tip == 2) {
        g->setColumnShown(c("KALAN"), true);
        g->setColumnOffered(c("KALAN"), true);
    }
}

void Sepet::SepetYenile() {
    yenile(true);
}

void Sepet::SepetiSessizYenile() {
    yenile(false);
}

// Each call disables the grid and bumps the counter. The returned number is the ticket the
// callback later hands to yuklemeBitti.
int Sepet::yuklemeBasladi() {
    cxGrid3DBTableView1->setEnabled(false);
    return ++yuklemeNo_;
}

// Example: loads 1 and 2 are started. When load 1 answers, yuklemeNo_ is 2, so this returns false
// and the grid stays disabled until load 2 answers.
bool Sepet::yuklemeBitti(int no) {
    if (no != yuklemeNo_)
        return false;  // overtaken: the latest load shows its basket
    cxGrid3DBTableView1->setEnabled(true);
    return true;
}

// Reloads only the basket, not the delivery and cargo lists. yuklendi is emitted for the latest
// load whether it succeeded or not, and never for an overtaken load.
void Sepet::yenile(bool mesajli) {
    const int no = yuklemeBasladi();
    b_.servis->yukle(this, [this, no, mesajli](service::Sonuc<service::SepetServisi::Tablo> s) {
        if (!yuklemeBitti(no))
            return;
        if (s.tamam())
            sepetiGoster(**s.deger);
        else if (mesajli)
            MesajKutusu(s.hata->gosterilecekMesaj(), MesajTuru::Hata, QMessageBox::Ok, 2);
        emit yuklendi();
    });
}

// Detaches the grid model while the contents are swapped and the money fields are formatted, then
// attaches it again. The swap exchanges contents with the caller's table.
void Sepet::sepetiGoster(platform::MemTable& okunan) {
    cxGrid3DBTableView1->gridModel()->detach();
    sepet.swapContents(okunan);
    common::ParaBicimi(sepet);
    cxGrid3DBTableView1->gridModel()->attach();
    gosterildi();
}

// The tab is looked up by the parent widget when there is one, else by this widget. With 5 rows
// the caption becomes "5=Sepet". When no tab matches, the caption is left as it was.
void Sepet::gosterildi() {
    if (b_.sekmeler) {
        const int i = b_.sekmeler->indexOf(parentWidget() ? parentWidget() : this);
        if (i >= 0)
            b_.sekmeler->setTabText(i,
                                    QString::number(sepet.rowCount()) + QLatin1Char('=') + kBaslik);
    }
    ToplamlariYaz();
    KolonBoyutla();
}

// The selected lines' sums of the figures the server computed for each line, so that the
// panel (and the order confirmation that quotes it) shows what the order will be invoiced at.
void Sepet::ToplamlariYaz() {
    common::ToplamlariYaz(common::SatirToplamlari(sepet, common::ToplamKaynagi::Satirlar, true),
                          {aratoplaml, indiriml, nettutarl, vergil, geneltoplaml});
}

// Uses the same ticket scheme as yenile, but one call brings the basket and both choice lists. The
// lists are refilled only on success, and a failure always shows a message.
void Sepet::Goster() {
    const int no = yuklemeBasladi();
    b_.servis->sekmeyiYukle(
        this, [this, no](service::Sonuc<service::SepetServisi::SekmeIcerigi> s) {
            if (!yuklemeBitti(no))
                return;
            if (s.tamam()) {
                sepetiGoster(*s.deger->sepet);
                // TeslimKargoDoldur leaves the cargo type unselected, so after each Goster the
                // user has to pick a type again.
                teslimKargo->TeslimKargoDoldur(s.deger->teslimTurleri, s.deger->kargoTurleri);
            } else {
                MesajKutusu(s.hata->gosterilecekMesaj(), MesajTuru::Hata, QMessageBox::Ok, 2);
            }
            emit yuklendi();
        });
}

// On every screen the weights share the width: each column's contents would push the amounts
// off to the right on a narrow one. The grid keeps numbers, dates and captions whole and
// scrolls sideways when they do not fit.
void Sepet::KolonBoyutla() {
    platform::DataGrid* g = cxGrid3DBTableView1;
    // 30 pixels are held back from the grid's width; for example, a 1000-pixel grid shares 970
    // among its columns.
    g->fitColumnsByWeight(g->width() - 30);
}

// Button placement follows the screen width from the context when one is given, and this widget's
// own width otherwise. Widths are refit only while the grid is enabled, so not during a load;
// gosterildi refits them when the load ends.
void Sepet::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const int ekran = b_.ekranGenisligi ? b_.ekranGenisligi() : width();
    dugmeleriYerlestir(ekran <= kGenislikSiniri);
    if (cxGrid3DBTableView1->isEnabled())
        KolonBoyutla();
}

int Sepet::odakSatiri() const {
    return cxGrid3DBTableView1->currentTableRow();
}

// Returns -1 when the table is not active or has no STOKNO column. When a stock number appears
// twice, the lowest row wins.
int Sepet::stokSatiri(int stokno) const {
    const int c = sepet.isActive() ? sepet.columnIndex(u"STOKNO") : -1;
    for (int r = 0; c >= 0 && r < sepet.rowCount(); ++r) {
        if (sepet.toInt(r, c) == stokno)
            return r;
    }
    return -1;
}

// Moves the table's current record to the focused line before emitting, so a receiver that reads
// the current record sees the same line as the row it is given.
void Sepet::degistir() {
    const int r = odakSatiri();
    if (r < 0)
        return;
    sepet.setRecNo(r);
    emit satirDegistir(r);
}

// Asks the user first, then asks the server to delete the line by its SIRANO, sending
// "barcode-name" as the description. If the call fails, only an error message is shown and the
// table stays as it was.
void Sepet::SatirSil() {
    const int r = odakSatiri();
    if (r < 0)
        return;
    sepet.setRecNo(r);
    if (MesajKutusu(QStringLiteral("Satırı silmek istiyor musunuz "), MesajTuru::Soru,
                    QMessageBox::Yes | QMessageBox::No, 1) != MesajDugmesi::Evet) {
        return;
    }
    // SIRANO and the description are read now, before the background call, because a load that
    // ends meanwhile swaps new contents into sepet.
    const int sirano = int(common::AlanSayi(sepet, r, u"SIRANO"));
    const QString aciklama = common::AlanYazi(sepet, r, u"BARKOD") + QLatin1Char('-') +
                             common::AlanYazi(sepet, r, u"STOKADI");
    b_.servis->satirSil(
        this, sirano, aciklama, [this](service::Sonuc<service::SepetServisi::SepetCevabi> s) {
            if (!s.tamam()) {
                MesajKutusu(s.hata->gosterilecekMesaj(), MesajTuru::Hata, QMessageBox::Ok, 2);
                return;
            }
            // When the answer carries no basket, cevaptakiSepet starts a reload, and degisti is
            // emitted before that reload ends.
            cevaptakiSepet(&*s.deger, true);
            emit degisti();
            MesajKutusu(QStringLiteral("Satır silindi !"), MesajTuru::Bilgi, QMessageBox::Ok, 2);
        });
}

void Sepet::HepsiniSil() {
    // An empty table returns at once, without asking the user.
    if (!common::TabloDolu(sepet))
        return;
    if (MesajKutusu(QStringLiteral("Tüm Sepeti Silmek İstiyor musunuz "), MesajTuru::Soru,
                    QMessageBox::Yes | QMessageBox::No, 1) != MesajDugmesi::Evet) {
        return;
    }
    b_.servis->hepsiniSil(this, [this](service::Sonuc<service::SepetServisi::SepetCevabi> s) {
        if (!s.tamam()) {
            MesajKutusu(s.hata->gosterilecekMesaj(), MesajTuru::Hata, QMessageBox::Ok, 2);
            return;
        }
        // Here the success message comes before the new basket is shown, whereas SatirSil shows
        // the basket first.
        MesajKutusu(QStringLiteral("Sepet Silindi !"), MesajTuru::Bilgi, QMessageBox::Ok, 2);
        cevaptakiSepet(&*s.deger, true);
        emit degisti();
    });
}

// With a basket in the answer, it bumps yuklemeNo_, re-enables the grid that a running load may
// have disabled, shows the basket and emits yuklendi. Without one, it starts a fresh load whose
// message depends on mesajli.
void Sepet::cevaptakiSepet(const service::SepetServisi::SepetCevabi* cevap, bool mesajli) {
    if (cevap && cevap->sepet) {
        ++yuklemeNo_;  // a load still under way would show an older basket
        cxGrid3DBTableView1->setEnabled(true);
        sepetiGoster(*cevap->sepet);
        emit yuklendi();
    } else {
        yenile(mesajli);
    }
}

void Sepet::ExcelKaydet() {
    common::ExcelKaydet(window(), *cxGrid3DBTableView1);
}

// Runs the checks in order: an active table with a selected line, a delivery choice, a cargo type,
// then a cargo company. The first check that fails shows a warning and stops.
void Sepet::Button1Click() {
    const auto uyar = [](const char* metin) {
        MesajKutusu(QString::fromUtf8(metin), MesajTuru::Uyari, QMessageBox::Ok, 2);
    };
    if (!sepet.isActive() || !common::SeciliVar(sepet)) {
        uyar("Gönderilecek Parça Yok ");
        return;
    }
    TeslimKargo* tk = teslimKargo;
    if (tk->teslimbox->itemIndex() < 0) {
        uyar("Lütfen Teslim Durumu Seçiniz !");
        return;
    }
    if (tk->boxkargo->itemIndex() < 0) {
        uyar("Lütfen Kargo Türünü Seçiniz !");
        return;
    }
    // Index 0 is the single-space placeholder that KargolariDoldur puts first, and -1 means
    // nothing is chosen, so both count as no company.
    if (tk->kargocombo->currentIndex() <= 0) {
        uyar("Lütfen Kargo  Seçiniz !");
        if (QLineEdit* e = tk->kargocombo->lineEdit())
            e->selectAll();
        tk->kargocombo->setFocus();
        return;
    }
    const int firma = tk->kargoFirmaSirano();
    const int tur = tk->kargoTuruId();
    const int teslim = tk->teslimId();

    // The dialog lives on the stack and is run modally by exec; the order is sent only when the
    // user accepts.
    TONAYSIP onay(window());
    // The summary quotes the general total label as currently shown, so it matches the selected
    // lines' totals.
    onay.Label2->setText(TONAYSIP::ozetMetni({b_.servis->kullaniciAdi(), b_.servis->cariAdi(),
                                              tk->teslimbox->itemText(tk->teslimbox->itemIndex()),
                                              tk->boxkargo->itemText(tk->boxkargo->itemIndex()),
                                              geneltoplaml->text(), tk->kargocombo->currentText(),
                                              aciklamagir->toPlainText()}));
    if (onay.exec() != QDialog::Accepted)
        return;
    // Disabled until the answer: an order is sent once for each confirmation.
    Button1->setEnabled(false);
    service::SepetServisi::Siparis siparis;
    siparis.teslim = teslim;
    siparis.kargoTuru = tur;
    siparis.kargoFirma = firma;
    siparis.aciklama = aciklamagir->toPlainText();
    b_.servis->siparisKaydet(
        this, siparis, [this](service::Sonuc<service::SepetServisi::SepetCevabi> s) {
            if (s.tamam()) {
                // A call that succeeds but whose answer has tamam false counts as a refusal. A
                // failed call counts as Baglanamadi only when its error type says no connection
                // was opened, and as Kesildi otherwise.
                gonderildi(s.deger->tamam ? Gonderim::Kaydedildi : Gonderim::Reddedildi, {},
                           &*s.deger);
            } else {
                gonderildi(s.hata->tur == service::ServisHatasi::Tur::Baglanamadi
                               ? Gonderim::Baglanamadi
                               : Gonderim::Kesildi,
                           s.hata->mesaj, nullptr);
            }
        });
}

// Re-enables the send button before telling any outcome, and emits gonderimBitti last in every
// case.
void Sepet::gonderildi(Gonderim sonuc, const QString& hata,
                       const service::SepetServisi::SepetCevabi* cevap) {
    Button1->setEnabled(true);
    // One message for each outcome; the basket and the note stay unless the order went.
    const QString gonderilemedi = QStringLiteral("Sipariş Göndermede Hata");
    switch (sonuc) {
        case Gonderim::Kaydedildi:
            MesajKutusu(QStringLiteral("Siparişiniz Gönderildi !"), MesajTuru::Bilgi,
                        QMessageBox::Ok, 2);
            aciklamagir->clear();
            // cevap is non-null here because Kaydedildi comes only from a successful answer.
            cevaptakiSepet(cevap, true);
            emit degisti();
            break;
        case Gonderim::Reddedildi:
            MesajKutusu(gonderilemedi, MesajTuru::Hata, QMessageBox::Ok, 2);
            // After a refusal nothing is reloaded and degisti is not emitted; the note stays.
            break;
        case Gonderim::Baglanamadi:
            MesajKutusu(gonderilemedi + QLatin1Char('\n') + hata, MesajTuru::Hata, QMessageBox::Ok,
                        2);
            break;
        case Gonderim::Kesildi:
            // The order may or may not be stored: the basket as the server now has it, when it
            // can be read (without a second message when it cannot).
            MesajKutusu(gonderilemedi + QLatin1Char('\n') + hata, MesajTuru::Hata, QMessageBox::Ok,
                        2);
            SepetiSessizYenile();
            emit degisti();
            break;
    }
    emit gonderimBitti(sonuc);
}

}  // namespace kv::basket
