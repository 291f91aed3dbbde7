/*
 * Builds the invoice detail window on the shared document window base. It has a grid over the
 * base's table with seventeen shown columns, fourteen more offered only in the column chooser, and
 * the rest carried hidden. Below the grid, a bottom panel holds the document head, five total
 * labels and the base's button row. Goster swaps an invoice's lines into the table and stores the
 * server's totals. EnIyile must follow it: it formats the money columns, fits the grid, writes the
 * head and totals into the labels and places the window. No figure is computed here: the labels
 * show the totals as given.
 */
#include "account/Tayrinti_fatura.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "common/Kolonlar.h"
#include "common/MesajKutusu.h"
#include "common/Tablolar.h"
#include "platform/NumberFormat.h"

namespace kv::account {

using common::kolon;

namespace {

// A caption label. For bold text the label's own font is changed, so the setting holds even when
// the parent's font differs.
QLabel* etiket(const QString& metin, QWidget* parent, bool kalin = false) {
    auto* l = new QLabel(metin, parent);
    if (kalin) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// An empty value label that EnIyile fills later. The object name lets it be found by name, and
// vertical centring is always added to the horizontal alignment asked for.
QLabel* deger(const char* ad, QWidget* parent, Qt::Alignment hiza, bool kalin = false) {
    QLabel* l = etiket(QString(), parent, kalin);
    l->setObjectName(QString::fromLatin1(ad));
    l->setAlignment(hiza | Qt::AlignVCenter);
    return l;
}

}  // namespace

// fatura is bound to the base's table, so Goster and EnIyile work on the very table the grid
// shows. The columns are set before the layout takes the grid.
Tayrinti_fatura::Tayrinti_fatura(QWidget* owner) : EvrakPenceresi(owner), fatura(evrak) {
    setObjectName(QStringLiteral("Tayrinti_fatura"));
    setWindowTitle(QStringLiteral("Evrak Ayrıntısı"));
    resize(1284, 636);
    // The grid carries the same object name as the order detail window's grid.
    cxGrid2->setObjectName(QStringLiteral("cxGridDBTableView1"));
    kolonlariKur();
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(cxGrid2, 1);
    v->addWidget(altPanel());
}

void Tayrinti_fatura::kolonlariKur() {
    QList<platform::GridColumn> cols = {
        kolon("OEMNO", "Oem No", true, true, 1),
        kolon("STOKADI", "Açıklama", true, true, 1),
        kolon("FINISHKOD", "Finish Kod", true, true, 1),
        kolon("MARKA", "Marka", true, true, 1),
        kolon("MODEL", "Model", true, true, 1),
        kolon("ANAGRUP", "Ana Grup", true, true, 1),
        kolon("BIRIM", "Birim", true, true, 1),
        kolon("STOKHAR_MIKTAR", "Miktar", true, true, 1),
        kolon("STOKHAR_TLBIRIMFIYATI", "Birim Fiyat", true, true, 1),
        kolon("STOKHAR_TLTUTAR", "Tutar", true, true, 1),
        kolon("STOKHAR_INDIRIM1", "%İnd1 ", true, true, 1),
        kolon("STOKHAR_INDIRIM2", "%İnd2", true, true, 1),
        kolon("KDV", "Kdv", true, true, 1),
        kolon("STOKHAR_TOPLAMINDIRIM", "İndirim Tutarı", true, true, 1),
        kolon("STOKHAR_TOPLAMMASRAF", "Masraf Toplamı", true, true, 1),
        kolon("STOKHAR_NETTLBIRIMFIYATI", "Net Birim Fiyat", true, true, 1),
        kolon("STOKHAR_NETTLTUTAR", "Net Tutar", true, true, 1),
    };
    // Hidden, offered in the column chooser.
    const std::pair<const char*, const char*> secilebilir[] = {
        {"OZELKOD", "Özel Kod"},
        {"BARKOD", "Barkod"},
        {"STOKHAR_HAREKETTARIHI", "Tarih"},
        {"STOKHAR_HAREKETTIPI2", "Türü"},
        {"EVRAKNO", "Evrak No"},
        {"STOKHAR_TLVERGI", "Vergi"},
        {"IRSALIYEEVRAKNO", "İrsaliye No"},
        {"STOKHAR_IRSTARIHI", "İrsaliye Tarihi"},
        {"SATIRACIKLMASI", "Açıklama"},
        {"STOKHAR_SAAT", "Saat"},
        {"STOKHAR_VADE", "Vade(Gün)"},
        {"SIPARISEVRAKNO", "Sipariş EvrakNo"},
        {"SIPARISTARIHI", "Sipariş Tarihi"},
        {"IRSALIYETIP2", "İrsaliye Tipi"},
    };
    // The chooser columns are appended after the shown ones, so the indices of the first seventeen
    // stay fixed; the summaries below rely on that.
    for (const auto& [alan, baslik] : secilebilir)
        cols << kolon(alan, baslik, false, true, 1);
    // Neither shown nor offered.
    const std::pair<const char*, const char*> gizli[] = {
        {"STOKHAR_INDIRIM3", "%İnd3"},
        {"STOKHAR_INDIRIM4", "%İnd4"},
        {"STOKHAR_INDIRIM5", "%İnd5"},
        {"STOKHAR_INDIRIM6", "%İnd6"},
        {"STOKHAR_INDIRIM7", "%İnd7"},
        {"STOKHAR_INDIRIM8", "%İnd8"},
        {"STOKHAR_DOVIZBIRIMFIYATI", "Döviz Birim Fiyat"},
        {"STOKHAR_DOVIZVERGI", "Döviz Vergi"},
        {"STOKHAR_DOVIZTUTAR", "Döviz Tutar"},
        {"STOKHAR_PARTI", "Parti"},
        {"STOKHAR_BEDEN", "Beden"},
        {"STOKHAR_RENK", "Renk"},
        {"STOKHAR_MASRAF1", "%Masraf1"},
        {"STOKHAR_MASRAF2", "%Masraf2"},
        {"STOKHAR_DOVIZTOPLAMINDIRIM", "Döviz İndirim Tutar"},
        {"STOKHAR_DOVIZTOPLAMMASRAF", "Döviz Masraf Tutarı"},
        {"STOKHAR_NETDOVIZBIRIMFIYATI", "Net Döviz Birim Fiyat"},
        {"STOKHAR_NETDOVIZTUTAR", "Net Döviz Tutar"},
        {"STOKHAR_KURTL", "KurTL"},
        {"SATICIADI", "Satıcısı"},
        {"SIPARISTIPI", ""},
        {"IRSALIYETIPINO", ""},
        {"STOKCARIKOD", ""},
        {"SUBE_NO", ""},
        {"STOKHAR_CARINO", ""},
        {"KUR_KURSIMGE", ""},
        {"URETICIKODU", ""},
        {"DPKOD", ""},
        {"ENADI", ""},
        {"PKOD", ""},
        {"BELGENO", ""},
        {"IDNO", ""},
    };
    // Fields the rows carry but the user can neither see nor pick in the chooser.
    for (const auto& [alan, baslik] : gizli)
        cols << kolon(alan, baslik, false, false, 1);
    // Summaries are set by index: 0 is OEMNO, which counts the lines, and 7 is STOKHAR_MIKTAR,
    // summed in the money format. Inserting a column before either moves its summary onto another
    // field.
    cols[0].summary = {platform::GridSummary::Kind::Count, {}, {}};
    cols[7].summary = {
        platform::GridSummary::Kind::Sum, QString::fromLatin1(common::kParaBicimi), {}};
    cxGrid2->setColumns(std::move(cols));
}

// The bottom panel is fixed at 138 pixels. The head group takes the spare width, then come the
// totals, then the base's buttons.
QWidget* Tayrinti_fatura::altPanel() {
    auto* panel = new QWidget(this);
    panel->setFixedHeight(138);

    auto* bilgi = new QGroupBox(QStringLiteral("Evrak Bilgileri"), panel);
    // The group's title is bold, and its child labels would take that font, so the loop below sets
    // each head label back to normal weight.
    QFont kalin = bilgi->font();
    kalin.setBold(true);
    bilgi->setFont(kalin);
    auto* g = new QGridLayout(bilgi);
    _tarih = deger("_tarih", bilgi, Qt::AlignLeft);
    _evrakcinsi = deger("_evrakcinsi", bilgi, Qt::AlignLeft);
    _saticiadi = deger("_saticiadi", bilgi, Qt::AlignLeft);
    _evrakno = deger("_evrakno", bilgi, Qt::AlignLeft);
    _vadegun = deger("_vadegun", bilgi, Qt::AlignLeft);
    const std::pair<const char*, QLabel*> bilgiler[] = {
        {"Tarih:", _tarih},      {"Evrak Cinsi:", _evrakcinsi}, {"Temsilci:", _saticiadi},
        {"Evrak No:", _evrakno}, {"Vade (Gün):", _vadegun},
    };
    int i = 0;
    for (const auto& [baslik, l] : bilgiler) {
        QLabel* b = etiket(QString::fromUtf8(baslik), bilgi);
        for (QLabel* x : {b, l}) {
            QFont f = x->font();
            f.setBold(false);
            x->setFont(f);
        }
        // Five pairs fill three rows: i % 3 picks the row and i / 3 the column pair. So Tarih,
        // Evrak Cinsi and Temsilci sit in columns 0 and 1, while Evrak No (i = 3) goes back to row
        // 0 in columns 2 and 3.
        g->addWidget(b, i % 3, (i / 3) * 2);
        g->addWidget(l, i % 3, (i / 3) * 2 + 1);
        ++i;
    }

    auto* toplam = new QWidget(panel);
    auto* t = new QGridLayout(toplam);
    t->setContentsMargins(4, 4, 4, 4);
    // The totals sit outside the group box, so they keep the normal font; only Genel Toplam and
    // its caption are made bold.
    aratoplaml = deger("aratoplaml", toplam, Qt::AlignRight);
    indiriml = deger("indiriml", toplam, Qt::AlignRight);
    nettutarl = deger("nettutarl", toplam, Qt::AlignRight);
    vergil = deger("vergil", toplam, Qt::AlignRight);
    geneltoplaml = deger("geneltoplaml", toplam, Qt::AlignRight, true);
    const std::pair<const char*, QLabel*> toplamlar[] = {
        {"Toplam:", aratoplaml}, {"İndirim Toplam:", indiriml},   {"Ara Toplam:", nettutarl},
        {"Vergi:", vergil},      {"Genel Toplam:", geneltoplaml},
    };
    i = 0;
    for (const auto& [baslik, l] : toplamlar) {
        t->addWidget(etiket(QString::fromUtf8(baslik), toplam, l == geneltoplaml), i, 0);
        t->addWidget(l, i, 1);
        // A minimum width keeps large amounts from being squeezed when the head group takes the
        // room.
        l->setMinimumWidth(120);
        ++i;
    }

    auto* dugmeler = dugmeSirasi();
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(4, 2, 4, 2);
    h->addWidget(bilgi, 1);
    h->addWidget(toplam);
    h->addLayout(dugmeler);
    return panel;
}

// Detaching first keeps the grid from reading the table while its contents change. The swap hands
// the caller's table the window's earlier rows. The totals are only stored here; EnIyile writes
// them.
void Tayrinti_fatura::Goster(platform::MemTable& satirlar, const service::InvoiceTotals& toplam) {
    cxGrid2->gridModel()->detach();
    fatura.swapContents(satirlar);
    cxGrid2->gridModel()->attach();
    alt = toplam;
}

// Money columns are formatted on the table, then the model is detached and attached again so the
// grid shows the new formats before the columns are fitted to them.
void Tayrinti_fatura::EnIyile() {
    common::ParaBicimi(fatura);
    cxGrid2->gridModel()->detach();
    cxGrid2->gridModel()->attach();
    cxGrid2->bestFit();
    cxGrid2->setSkin(platform::GridSkin::Whiteprint);

    // Each amount is written in lira with grouping and two decimals, using the locale's
    // separators: 1234.5 lira becomes 1,234.50 in the pattern.
    const auto para = [](money::Kurus k) {
        return platform::formatFloat(u"#,###,##0.00", k.lira());
    };
    aratoplaml->setText(para(alt.toplam));
    indiriml->setText(para(alt.toplamIndirim));
    nettutarl->setText(para(alt.matrah));
    geneltoplaml->setText(para(alt.kdvDahil));
    vergil->setText(para(alt.kdvTutar));

    // The head, which every line carries, from the first line.
    const service::InvoiceLine bas =
        fatura.rowCount() > 0 ? service::InvoiceLine::oku(fatura, 0) : service::InvoiceLine();
    _tarih->setText(bas.tarih);
    _evrakcinsi->setText(bas.evrakCinsi);
    _saticiadi->setText(bas.saticiAdi);
    _evrakno->setText(bas.evrakNo);
    _vadegun->setText(bas.vade);

    // screen() can be null before the window is shown, so the primary screen is used instead; with
    // neither, the size from the constructor stays. The window sits 40 pixels in from the
    // available area, 80 narrower and 150 shorter, but at least 640 by 400. For example, a 1920 by
    // 1040 area gives 1840 by 890.
    if (const QScreen* ekran = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect r = ekran->availableGeometry();
        setGeometry(r.left() + 40, r.top() + 40, qMax(640, r.width() - 80),
                    qMax(400, r.height() - 150));
    }
}

}  // namespace kv::account
