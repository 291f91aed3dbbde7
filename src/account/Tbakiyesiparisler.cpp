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
#include "common/CagriKaliplari.h"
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
#include "remote/TServerMethods1Client.h"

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

Tbakiyesiparisler::Tbakiyesiparisler(remote::ServerConnection& bagim,
                                     const remote::TSonucBilgisi& bilgi, Yer yer, QWidget* parent)
    : QDialog(parent), bagim_(bagim), bilgi_(bilgi), yer_(yer) {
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
    common::altToplamlar(*cxGridDBTableView1, "VERILISTARIHI", {"MIKTAR", "KALAN"});
    cxGridDBTableView1->installEventFilter(this);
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
    F1->setVisible(bilgi_.MusteriTipi() == 2);
    connect(B1, &QAction::triggered, this, &Tbakiyesiparisler::B1Click);
    connect(B2, &QAction::triggered, this, &Tbakiyesiparisler::B2Click);
    connect(F1, &QAction::triggered, this, &Tbakiyesiparisler::F1Click);
    cxGridDBTableView1->setContextMenuPolicy(Qt::CustomContextMenu);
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

void Tbakiyesiparisler::kolonlariKur() {
    platform::DataGrid& g = *cxGridDBTableView1;
    g.setColumns(bakiyeKolonlari());
    const auto goster = [&g](const char* alan, bool acik) {
        const int c = g.gridModel()->columnOf(QString::fromLatin1(alan));
        g.setColumnShown(c, acik);
        g.setColumnOffered(c, acik);
    };
    const int tip = bilgi_.MusteriTipi();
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

void Tbakiyesiparisler::Ac(QWidget* sahip, remote::ServerConnection& bagim,
                           const remote::TSonucBilgisi& bilgi, Yer yer) {
    Tbakiyesiparisler pencere(bagim, bilgi, yer, sahip);
    pencere.BakiyeAlalim();
    if (yer == Yer::Masa)
        pencere.setWindowState(Qt::WindowMaximized);
    else
        pencere.Goster();
    pencere.exec();
}

bool Tbakiyesiparisler::BakiyeAlalim() {
    const qint32 carino = bilgi_.CARINO();
    const bool alindi = common::anaBaglantidaCagir(bagim_, [&](remote::ServerConnection& c) {
        remote::TServerMethods1Client proxy(&c);
        const platform::MemTable& sonuc = proxy.BakiyelerVer(carino);
        cxGridDBTableView1->gridModel()->detach();
        bakiyesepet.disableControls();
        bakiyesepet.copyFrom(sonuc);
        common::ParaBicimi(bakiyesepet);
        bakiyesepet.enableControls();
        cxGridDBTableView1->gridModel()->attach();
    });
    TutarYaz(bakiyesepet, tutar, common::ToplamKaynagi::AcikMiktarlar);
    // The first line is focused, and its order's information shown, as after any load.
    dipIdno_ = -1;
    if (common::TabloDolu(bakiyesepet))
        cxGridDBTableView1->setCurrentTableRow(0);
    DipGoster();
    KolonBoyutla();
    return alindi;
}

void Tbakiyesiparisler::Goster() {
    const QScreen* ekran = screen();
    const QRect alan = ekran ? ekran->geometry() : QRect(0, 0, 1384, 811);
    setGeometry(alan.left() + 50, alan.top() + 50, alan.width() - 100, alan.height() - 150);
}

int Tbakiyesiparisler::odakSatiri() const {
    const int r = cxGridDBTableView1->currentTableRow();
    return r >= 0 && r < bakiyesepet.rowCount() ? r : -1;
}

void Tbakiyesiparisler::SatirDegisti() {
    const int r = odakSatiri();
    if (r < 0)
        return;
    const int idno = int(common::AlanSayi(bakiyesepet, r, u"IDNO"));
    // The lines of one order share its information: it is fetched once per order.
    if (idno == dipIdno_)
        return;
    const bool alindi = common::anaBaglantidaCagir(bagim_, [&](remote::ServerConnection& c) {
        remote::TServerMethods1Client proxy(&c);
        if (const remote::TSiparisDipAyrinti* dip = proxy.SiparisAytintisiDip(0, idno))
            asagi.Kopyala(*dip);
    });
    if (alindi)
        dipIdno_ = idno;
    DipGoster();
}

void Tbakiyesiparisler::DipGoster() {
    SaticiNotunuAyikla(asagi, bilgi_.MusteriTipi());
    DipYaz(asagi, etiketler);
}

void Tbakiyesiparisler::B1Click() {
    const int r = odakSatiri();
    if (r < 0)
        return;
    const qint32 stokno = qint32(common::AlanSayi(bakiyesepet, r, u"STOK_STOKNO"));
    const qint32 sirano = qint32(common::AlanSayi(bakiyesepet, r, u"SIRANO"));
    const qint32 stokhar = qint32(common::AlanSayi(bakiyesepet, r, u"STOKHAR_NO"));
    const double miktar = common::AlanSayi(bakiyesepet, r, u"MIKTAR");
    const double kalan = common::AlanSayi(bakiyesepet, r, u"KALAN");
    const QString barkod = common::AlanYazi(bakiyesepet, r, u"BARKOD");
    if (MesajKutusu(QStringLiteral("Sipariş Bakiyesini Silmek İstiyor musunuz ?"), MesajTuru::Soru,
                    QMessageBox::Yes | QMessageBox::No, 1) != MesajDugmesi::Evet) {
        return;
    }
    const bool tamam = common::anaBaglantidaCagir(bagim_, [&](remote::ServerConnection& c) {
        remote::TServerMethods1Client proxy(&c);
        proxy.BakiyeDuzenle(bilgi_.kopya(), stokno, sirano, stokhar, miktar, kalan, barkod);
    });
    // Loaded again either way: after a refusal the list shows what the server holds now.
    BakiyeAlalim();
    if (tamam)
        emit bakiyeDegisti();
}

void Tbakiyesiparisler::B2Click() {
    const int r = odakSatiri();
    if (r < 0)
        return;
    const auto sayi = [&](QStringView alan) { return common::AlanSayi(bakiyesepet, r, alan); };
    const auto yazi = [&](QStringView alan) { return common::AlanYazi(bakiyesepet, r, alan); };
    const qint32 stokno = qint32(sayi(u"STOK_STOKNO"));
    const qint32 sirano = qint32(sayi(u"SIRANO"));
    const qint32 stokhar = qint32(sayi(u"STOKHAR_NO"));
    const QString barkod = yazi(u"BARKOD");
    if (MesajKutusu(QStringLiteral("Sipariş Bakiyesini Değiştirmek İstiyor musunuz ?"),
                    MesajTuru::Soru, QMessageBox::Yes | QMessageBox::No, 0) != MesajDugmesi::Evet) {
        return;
    }
    common::Tbakiyedegistir d(this);
    d.barkod->setText(barkod);
    d.adi->setText(yazi(u"ACIKLAMA"));
    d.finishkod->setText(yazi(u"FINISHKOD"));
    d.marka->setText(yazi(u"MARKA"));
    d.model->setText(yazi(u"MODEL"));
    d.alinansiparis->setText(sayiYazisi(sayi(u"MIKTAR")));
    d.teslimedilen->setText(sayiYazisi(sayi(u"TESLIMEDILEN")));
    d.elimizde->setText(sayiYazisi(sayi(u"ELDEKI")));
    d.eskibakiye->setText(sayiYazisi(sayi(u"KALAN")));
    if (bilgi_.MusteriTipi() == 0) {
        d.elimizde->hide();
        d.elimizdeBaslik->hide();
    }
    emit diyalogAcildi(&d);
    if (d.exec() != QDialog::Accepted)
        return;
    const std::optional<int> yeni = d.yeniBakiye();
    if (!yeni)
        return;
    const bool tamam = common::anaBaglantidaCagir(bagim_, [&](remote::ServerConnection& c) {
        remote::TServerMethods1Client proxy(&c);
        proxy.BakiyeDegistir(bilgi_.kopya(), stokno, sirano, stokhar, *yeni, *yeni, barkod);
    });
    BakiyeAlalim();
    // Said only when the server made the change; a refusal has shown its reason.
    if (tamam) {
        emit bakiyeDegisti();
        MesajKutusu(QStringLiteral("Bakiye Değiştirildi !"), MesajTuru::Bilgi, QMessageBox::Ok, 2);
    }
}

void Tbakiyesiparisler::F1Click() {
    if (!F1->isVisible())
        return;
    const int r = odakSatiri();
    if (r < 0)
        return;
    const auto sayi = [&](QStringView alan) { return common::AlanSayi(bakiyesepet, r, alan); };
    const double miktar = sayi(u"MIKTAR");
    const qint32 sirano = qint32(sayi(u"SIRANO"));
    const qint32 stokhar = qint32(sayi(u"STOKHAR_NO"));
    const QString barkod = common::AlanYazi(bakiyesepet, r, u"BARKOD");
    common::Tfiyatdegistir d(this);
    d.kdvoran = money::Oran::yuzde(sayi(u"KDV"));
    d._fiyat->setValue(sayi(u"BIRIMFIYAT"));
    d._iskonto->setValue(sayi(u"INDIRIMORANI1"));
    emit diyalogAcildi(&d);
    if (d.exec() != QDialog::Accepted)
        return;
    const std::optional<double> fiyat = d.fiyat(), iskonto = d.iskonto();
    if (!fiyat || !iskonto)
        return;
    const bool tamam = common::anaBaglantidaCagir(bagim_, [&](remote::ServerConnection& c) {
        remote::TServerMethods1Client proxy(&c);
        proxy.BakiyeFiyatDegistir(bilgi_.kopya(), 0, sirano, stokhar, miktar, miktar, barkod,
                                  *fiyat, *iskonto);
    });
    BakiyeAlalim();
    if (tamam) {
        emit bakiyeDegisti();
        QMessageBox::information(this, QStringLiteral("Bilgi"),
                                 QStringLiteral("Fiyat Değiştirildi !"));
    }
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

bool Tbakiyesiparisler::eventFilter(QObject* o, QEvent* e) {
    if (o == cxGridDBTableView1 && e->type() == QEvent::Resize)
        KolonBoyutla();
    return QDialog::eventFilter(o, e);
}

}  // namespace kv::account
