#include "account/Tayrinti_siparis.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/CagriKaliplari.h"
#include "common/Kolonlar.h"
#include "common/MesajKutusu.h"
#include "common/Tablolar.h"
#include "money/ParaKurallari.h"
#include "platform/NumberFormat.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/GridExport.h"
#include "remote/TServerMethods1Client.h"

namespace kv::account {

using common::kolon;

namespace {

QLabel* toplamEtiketi(const char* ad, bool kalin, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(ad));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (kalin) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

}  // namespace

Tayrinti_siparis::Tayrinti_siparis(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ayrinti_siparis"));
    setWindowTitle(QStringLiteral("Sipariş Ayrıntısı"));
    setFont(platform::uiFont(11));
    resize(1284, 602);
    cxGridDBTableView1 = new platform::DataGrid(&sepet, this);
    cxGridDBTableView1->setObjectName(QStringLiteral("cxGridDBTableView1"));
    cxGridDBTableView1->setDataRowHeight(40);
    cxGridDBTableView1->setHeaderHeight(40);
    cxGridDBTableView1->setSkin(platform::GridSkin::VS2010);
    kolonlariKur();
    const auto ozet = [this](const char* alan, platform::GridSummary::Kind tur, const char* resim) {
        cxGridDBTableView1->setFooterSummary(
            cxGridDBTableView1->gridModel()->columnOf(QString::fromLatin1(alan)),
            {tur, QString::fromLatin1(resim)});
    };
    ozet("VERILISTARIHI", platform::GridSummary::Kind::Count, "");
    ozet("MIKTAR", platform::GridSummary::Kind::Sum, "#,###,##0.00");
    ozet("KALAN", platform::GridSummary::Kind::Sum, "#,###,##0.00");
    cxGridDBTableView1->setFooterVisible(true);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(cxGridDBTableView1, 1);
    v->addWidget(altPanel());
}

void Tayrinti_siparis::kolonlariKur() {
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
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("altpanel"));
    panel->setFixedHeight(138);
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(2, 2, 2, 2);
    etiketler = SiparisBilgileriKur(panel, h);

    auto* tutar = new QGroupBox(QStringLiteral("Tutar"), panel);
    aratoplaml = toplamEtiketi("aratoplaml", false, tutar);
    indiriml = toplamEtiketi("indiriml", false, tutar);
    nettutarl = toplamEtiketi("nettutarl", false, tutar);
    vergil = toplamEtiketi("vergil", false, tutar);
    geneltoplaml = toplamEtiketi("geneltoplaml", true, tutar);
    auto* g = new QGridLayout(tutar);
    g->setContentsMargins(6, 2, 6, 2);
    g->setVerticalSpacing(0);
    const std::pair<const char*, QLabel*> satirlar[] = {{"Toplam:", aratoplaml},
                                                        {"İndirim Toplam:", indiriml},
                                                        {"Ara Toplam:", nettutarl},
                                                        {"Vergi:", vergil},
                                                        {"Genel Toplam:", geneltoplaml}};
    int r = 0;
    for (const auto& [baslik, deger] : satirlar) {
        auto* l = new QLabel(QString::fromUtf8(baslik), tutar);
        l->setFont(deger->font());
        deger->setMinimumWidth(90);
        g->addWidget(l, r, 0);
        g->addWidget(deger, r++, 1);
    }
    h->addWidget(tutar);

    Button1 = new QPushButton(QStringLiteral("Kapat"), panel);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Excel Kaydet"), panel);
    Button2->setObjectName(QStringLiteral("Button2"));
    for (QPushButton* b : {Button1, Button2})
        b->setMinimumSize(110, 50);
    connect(Button1, &QPushButton::clicked, this, &QDialog::close);
    connect(Button2, &QPushButton::clicked, this, &Tayrinti_siparis::Button2Click);
    auto* dugmeler = new QVBoxLayout;
    dugmeler->addWidget(Button1);
    dugmeler->addWidget(Button2);
    h->addLayout(dugmeler);
    return panel;
}

bool Tayrinti_siparis::Yukle(remote::ServerConnection& bagc, const remote::TSonucBilgisi& sbilgi,
                             int idno) {
    const qint32 carino = sbilgi.CARINO();
    const bool satirlar = common::anaBaglantidaCagir(bagc, [&](remote::ServerConnection& c) {
        remote::TServerMethods1Client proxy(&c);
        const platform::MemTable& sonuc = proxy.SiparisAyrintisi(carino, idno);
        cxGridDBTableView1->gridModel()->detach();
        sepet.disableControls();
        sepet.copyFrom(sonuc);
        common::ParaBicimi(sepet);
        sepet.enableControls();
        cxGridDBTableView1->gridModel()->attach();
    });
    if (!satirlar || !common::TabloDolu(sepet))
        return false;
    // The footer names the order's own account: the server gives nothing for another one.
    common::anaBaglantidaCagir(bagc, [&](remote::ServerConnection& c) {
        remote::TServerMethods1Client proxy(&c);
        if (const remote::TSiparisDipAyrinti* dip = proxy.SiparisAytintisiDip(carino, idno))
            asagi.Kopyala(*dip);
        SaticiNotunuAyikla(asagi, sbilgi.MusteriTipi());
    });
    return true;
}

void Tayrinti_siparis::SepetHesapla() {
    std::vector<money::ToplamSatiri> satirlar;
    if (sepet.isActive()) {
        const int tutar = sepet.columnIndex(u"TUTAR");
        const int ind = sepet.columnIndex(u"INDIRIMTUTAR");
        const int kdv = sepet.columnIndex(u"KDV");
        const auto alan = [this](int r, int c) { return c < 0 ? 0.0 : sepet.toDouble(r, c); };
        for (int r = 0; r < sepet.rowCount(); ++r)
            satirlar.push_back({alan(r, tutar), alan(r, ind), alan(r, kdv)});
    }
    const money::Toplamlar t = money::ToplamlariHesapla(satirlar);
    const auto para = [](double v) { return platform::formatFloat(u"#,###,##0.00", v); };
    aratoplaml->setText(para(t.brut));
    indiriml->setText(para(t.indirim));
    nettutarl->setText(para(t.net));
    vergil->setText(para(t.vergi));
    // At least two whole digits: 7,08 shows as 07,08.
    geneltoplaml->setText(platform::formatFloat(u"#,###,##00.00", t.genel));
    DipYaz(asagi, etiketler);
    DipPencereBoyutla(this);
}

void Tayrinti_siparis::KolonBoyutla() {
    cxGridDBTableView1->fitColumnsByWeight(cxGridDBTableView1->width() - 30);
    cxGridDBTableView1->setSkin(platform::GridSkin::Whiteprint);
}

void Tayrinti_siparis::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    KolonBoyutla();
}

void Tayrinti_siparis::Button2Click() {
    const QString ad = platform::askXlsFileName(this);
    if (ad.isEmpty())
        return;
    try {
        platform::exportGridToXls(*cxGridDBTableView1, ad);
    } catch (const std::exception& e) {
        common::MesajKutusu(QString::fromUtf8(e.what()), common::MesajTuru::Hata, QMessageBox::Ok,
                            2);
    }
}

}  // namespace kv::account
