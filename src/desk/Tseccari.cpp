#include "desk/Tseccari.h"

#include <QAction>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/CagriKaliplari.h"
#include "common/Kolonlar.h"
#include "common/Tablolar.h"
#include "desk/RaporAl.h"
#include "desk/Ttarihsec.h"
#include "platform/NumberFormat.h"
#include "platform/ProgramExit.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/UpperCaseEdit.h"
#include "remote/TServerMethods1Client.h"

namespace kv::desk {

using common::kolon;

namespace {

// A state button: icon, a red bold number and its hint.
QToolButton* durumDugmesi(const char* ad, const char* ipucu, const char* resim, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(ad));
    b->setToolTip(QString::fromUtf8(ipucu));
    b->setIcon(QIcon(QStringLiteral(":/desk/%1.svg").arg(QLatin1String(resim))));
    b->setIconSize(QSize(48, 48));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // 155 pixels wide where the screen allows; on a 1024-pixel screen they share its width.
    b->setMinimumSize(104, 60);
    b->setMaximumSize(155, 60);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont f = platform::uiFont(27, true);
    b->setFont(f);
    b->setStyleSheet(QStringLiteral("QToolButton { color: #c00000; }"));
    return b;
}

}  // namespace

Tseccari::Tseccari(remote::ServerConnection& bag, remote::TSonucBilgisi& bilgim, QWidget* owner)
    : QDialog(owner), bag_(bag), bilgim_(bilgim) {
    setObjectName(QStringLiteral("seccari"));
    setWindowTitle(QStringLiteral("Cari Seçimi"));
    setFont(platform::uiFont(11));
    resize(1350, 775);

    cxGrid1DBTableView1 = new platform::DataGrid(&CARILER, this);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setFont(platform::uiFont(15));
    cxGrid1DBTableView1->setSkin(platform::GridSkin::Darkroom);
    kolonlariKur();
    cxGrid1DBTableView1->setFooterSummary(QStringLiteral("CARIKOD"),
                                          {platform::GridSummary::Kind::Count, {}, {}});
    cxGrid1DBTableView1->setFooterVisible(true);
    cxGrid1DBTableView1->setEmptyTexts(QString(),
                                       QStringLiteral("Cari aramak için yukarıya yazınız"));
    connect(cxGrid1DBTableView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { OdakDegisti(); });
    connect(cxGrid1DBTableView1, &platform::DataGrid::rowDoubleClicked, this,
            [this](int) { Button1Click(); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto oge = [this](const char* ad, const char* yazi) {
        QAction* a = PopupMenu1->addAction(QString::fromUtf8(yazi));
        a->setObjectName(QString::fromLatin1(ad));
        return a;
    };
    C1 = oge("C1", "Cari Özeti Göster");
    PopupMenu1->addSeparator();
    B1 = oge("B1", "Bakiyelerini Göster");
    PopupMenu1->addSeparator();
    CariAlSatTablosuSatcl1 = oge("CariAlSatTablosuSatcl1", "Cari Alış Satış Tablosu (Satıcılı)");
    CariTopluAlacakVadeleri1 = oge("CariTopluAlacakVadeleri1", "Cari Toplu Alacak Vadeleri");
    connect(C1, &QAction::triggered, this, &Tseccari::C1Click);
    connect(B1, &QAction::triggered, this, &Tseccari::B1Click);
    connect(CariAlSatTablosuSatcl1, &QAction::triggered, this,
            &Tseccari::CariAlSatTablosuSatcl1Click);
    connect(CariTopluAlacakVadeleri1, &QAction::triggered, this,
            &Tseccari::CariTopluAlacakVadeleri1Click);
    cxGrid1DBTableView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGrid1DBTableView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(cxGrid1DBTableView1->mapToGlobal(p)); });

    auto* bolucu = new QSplitter(this);
    bolucu->addWidget(cxGrid1DBTableView1);
    bolucu->addWidget(cariBilgileri());
    bolucu->setStretchFactor(0, 1);

    auto* alt = new QWidget(this);
    alt->setFixedHeight(41);
    Button1 = new QPushButton(QStringLiteral("Seç"), alt);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Vazgeç"), alt);
    Button2->setObjectName(QStringLiteral("Button2"));
    for (QPushButton* b : {Button1, Button2}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(120);
    }
    connect(Button1, &QPushButton::clicked, this, &Tseccari::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tseccari::Button2Click);
    auto* ah = new QHBoxLayout(alt);
    ah->setContentsMargins(4, 2, 4, 2);
    ah->addWidget(Button1);
    ah->addStretch(1);
    ah->addWidget(Button2);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(ustPanel());
    v->addWidget(bolucu, 1);
    v->addWidget(alt);
    NEdit1->setFocus();
}

QWidget* Tseccari::ustPanel() {
    auto* p = new QWidget(this);
    p->setFixedHeight(105);
    auto* v = new QVBoxLayout(p);
    v->setContentsMargins(6, 4, 6, 4);
    v->setSpacing(4);
    auto* dugmeler = new QHBoxLayout;
    dugmeler->setSpacing(4);
    sBitBtn2 = durumDugmesi("sBitBtn2", "Tüm Carileri Listeler", "liste", p);
    sepettus =
        durumDugmesi("sepettus", "Sipariş sepetinde \nstok olan carileri listeler.", "sepet", p);
    alinditus = durumDugmesi("alinditus", "Yeni Alınan \nSiparişleri Listeler", "alindi", p);
    onaylanditus = durumDugmesi("onaylanditus", "Onaylanan Siparişler", "onaylandi", p);
    goruldutus = durumDugmesi("goruldutus", "Görülen Siparişler", "goruldu", p);
    goruldutus->setText(QStringLiteral("0"));
    parcalihazirlandi =
        durumDugmesi("parcalihazirlandi", "Eksik Hazırlanan siparişler", "parcali", p);
    hazirlanditus = durumDugmesi("hazirlanditus", "Hazırlanan Siparişler", "hazirlandi", p);
    sevktus = durumDugmesi("sevktus", "Sevk Edilen Siparişler", "sevk", p);
    connect(sBitBtn2, &QToolButton::clicked, this, &Tseccari::sBitBtn2Click);
    const std::pair<QToolButton*, int> durumlar[] = {
        {sepettus, 1},          {alinditus, 2},     {onaylanditus, 3}, {goruldutus, 4},
        {parcalihazirlandi, 5}, {hazirlanditus, 6}, {sevktus, 7}};
    dugmeler->addWidget(sBitBtn2);
    for (const auto& [b, kod] : durumlar) {
        connect(b, &QToolButton::clicked, this, [this, kod] { DurumaGoreListele(kod); });
        dugmeler->addWidget(b);
    }
    dugmeler->addStretch(1);
    v->addLayout(dugmeler);

    auto* arama = new QHBoxLayout;
    auto* simge = new QLabel(p);
    simge->setPixmap(QIcon(QStringLiteral(":/desk/ara.svg")).pixmap(QSize(24, 24), 2.0));
    NEdit1 = new platform::UpperCaseEdit(p);
    NEdit1->setObjectName(QStringLiteral("NEdit1"));
    NEdit1->setFixedSize(620, 32);
    NEdit1->setFont(platform::uiFont(20));
    connect(NEdit1, &QLineEdit::returnPressed, this, &Tseccari::Ara);
    arama->addWidget(simge);
    arama->addWidget(NEdit1);
    arama->addStretch(1);
    v->addLayout(arama);
    return p;
}

QWidget* Tseccari::cariBilgileri() {
    auto* sag = new QWidget(this);
    sag->setObjectName(QStringLiteral("caribilgileripaneli"));
    sag->setFixedWidth(380);
    sagPanel_ = sag;
    GroupBox1 = new QGroupBox(QStringLiteral("Cari Bilgileri"), sag);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* f = new QFormLayout(GroupBox1);
    f->setLabelAlignment(Qt::AlignRight);
    const QFont kalin = platform::uiFont(11, true);
    const auto deger = [&](const char* ad) {
        auto* l = new QLabel(GroupBox1);
        l->setObjectName(QString::fromLatin1(ad));
        l->setWordWrap(true);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    const auto satir = [&](const char* baslik, QWidget* w) {
        auto* b = new QLabel(QString::fromUtf8(baslik), GroupBox1);
        b->setFont(kalin);
        f->addRow(b, w);
    };
    carikod = deger("carikod");
    cariadi = deger("cariadi");
    yetkili = deger("yetkili");
    ozelkod = deger("ozelkod");
    anagrup = deger("anagrup");
    altgrup = deger("altgrup");
    adres1 = deger("adres1");
    adres2 = deger("adres2");
    ilce = deger("ilce");
    vergi = deger("vergi");
    telefon1 = deger("telefon1");
    telefon2 = deger("telefon2");
    fax1 = deger("fax1");
    fax2 = deger("fax2");
    gsm = deger("gsm");
    email = deger("email");
    indirim = deger("indirim");
    vade = deger("vade");
    bakiye = deger("bakiye");
    satir("CariKod:", carikod);
    satir("Cari Adı:", cariadi);
    satir("Yetkili:", yetkili);
    satir("Özel Kod:", ozelkod);
    satir("Ana Grup:", anagrup);
    satir("Alt Grup:", altgrup);
    satir("Adres:", adres1);
    f->addRow(QString(), adres2);
    f->addRow(QString(), ilce);
    satir("Vergi D.:", vergi);
    satir("Telefon:", telefon1);
    f->addRow(QString(), telefon2);
    satir("Fax:", fax1);
    f->addRow(QString(), fax2);
    satir("Gsm:", gsm);
    satir("E-mail:", email);
    satir("İndirim %:", indirim);
    satir("Vade (Gün):", vade);
    satir("Bakiye:", bakiye);
    GroupBox1->hide();
    // Without a customer's card the list has the whole width.
    sag->hide();
    auto* v = new QVBoxLayout(sag);
    v->setContentsMargins(4, 4, 4, 4);
    v->addWidget(GroupBox1);
    v->addStretch(1);
    return sag;
}

void Tseccari::kolonlariKur() {
    QList<platform::GridColumn> c;
    for (const char* f : {"CARIKOD", "CARIADI", "SATICISI", "TLBAKIYE", "DURUM", "SEPET", "ALINDI",
                          "ONAYLANDI", "GORULDU", "HAZIRLANDI", "PARCALIHAZIRLANDI"})
        c << kolon(f, f, true, true, 1);
    for (const char* f : {"CARINO",        "OZELKOD",      "KOD1",    "KOD2",
                          "KOD3",          "KOD4",         "KOD5",    "TEL1",
                          "TEL2",          "ILCE",         "IL",      "GSM",
                          "YETKILI",       "INDIRIM",      "VADE",    "VADEKONTROLGUN",
                          "VADEKONTROLAY", "VERGIDAIRESI", "VERGINO", "ADRES1",
                          "ADRES2",        "ANAGRUP",      "ALTGRUP", "FAX1",
                          "FAX2",          "EMAIL"})
        c << kolon(f, f, false, true, 1);
    cxGrid1DBTableView1->setColumns(std::move(c));
}

bool Tseccari::Ac() {
    SepetSayisiYaz();
    TusSonuclari();
    return exec() == QDialog::Accepted;
}

// The card is 380 pixels wide where the window allows; on a narrow screen it leaves the list
// more of the width.
void Tseccari::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    sagPanel_->setFixedWidth(qBound(280, width() * 3 / 10, 380));
}

void Tseccari::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (const QScreen* ekran = screen()) {
        const QRect alan = ekran->availableGeometry();
        setGeometry(alan.left() + 50, alan.top() + 50, alan.width() - 100, alan.height() - 100);
    }
}

void Tseccari::SepetSayisiYaz() {
    common::anaBaglantidaCagir(bag_, [this](remote::ServerConnection& c) {
        remote::TServerMethods1Client proxy(&c);
        const qint32 n = proxy.SepetSayisi(bilgim_.kopya());
        sepettus->setText(n < 1 ? QString() : QString::number(n));
    });
}

void Tseccari::TusSonuclari() {
    common::anaBaglantidaCagir(bag_, [this](remote::ServerConnection& c) {
        remote::TServerMethods1Client proxy(&c);
        // A new record with its default values, as the counters are the user's own.
        remote::TTusSonuclari t;
        if (const remote::TTusSonuclari* s =
                proxy.TusSonuclariVer(std::make_unique<remote::TSonucBilgisi>()))
            t.Kopyala(*s);
        alinditus->setText(QString::number(t.Alindi()));
        onaylanditus->setText(QString::number(t.Onaylandi()));
        goruldutus->setText(QString::number(t.Goruldu()));
        parcalihazirlandi->setText(QString::number(t.ParcaliHazirlandi()));
        hazirlanditus->setText(QString::number(t.Hazirlandi()));
        sevktus->setText(QString::number(t.SevkEdildi()));
    });
}

void Tseccari::Yukle(
    const std::function<const platform::MemTable&(remote::TServerMethods1Client&)>& al) {
    common::anaBaglantidaCagir(bag_, [&](remote::ServerConnection& c) {
        remote::TServerMethods1Client proxy(&c);
        const platform::MemTable& sonuc = al(proxy);
        cxGrid1DBTableView1->gridModel()->detach();
        CARILER.disableControls();
        CARILER.copyFrom(sonuc);
        common::ParaBicimi(CARILER);
        CARILER.enableControls();
        cxGrid1DBTableView1->gridModel()->attach();
    });
    cxGrid1DBTableView1->bestFit();
    if (common::TabloDolu(CARILER))
        cxGrid1DBTableView1->setCurrentTableRow(0);
    OdakDegisti();
}

void Tseccari::Ara() {
    const QString aranan = NEdit1->text();
    cxGrid1DBTableView1->setEmptyTexts(QStringLiteral("Aramanıza uyan cari bulunamadı"));
    Yukle([this, aranan](remote::TServerMethods1Client& p) -> const platform::MemTable& {
        return p.CariAra(bilgim_.kopya(), aranan);
    });
    NEdit1->selectAll();
    NEdit1->setFocus();
}

void Tseccari::sBitBtn2Click() {
    NEdit1->clear();
    Ara();
}

void Tseccari::DurumaGoreListele(int kod) {
    cxGrid1DBTableView1->setEmptyTexts(kod == 1
                                           ? QStringLiteral("Sepetinde ürün olan cari yok")
                                           : QStringLiteral("Bu durumda siparişi olan cari yok"));
    Yukle([this, kod](remote::TServerMethods1Client& p) -> const platform::MemTable& {
        return p.CariSepetVer(bilgim_.kopya(), kod);
    });
    if (kod == 1) {
        NEdit1->selectAll();
        NEdit1->setFocus();
    }
}

int Tseccari::odakSatiri() const {
    const int r = cxGrid1DBTableView1->currentTableRow();
    return r >= 0 && r < CARILER.rowCount() ? r : -1;
}

void Tseccari::OdakDegisti() {
    const int r = odakSatiri();
    GroupBox1->setVisible(r >= 0);
    sagPanel_->setVisible(r >= 0);
    if (r < 0)
        return;
    const auto yazi = [this, r](QStringView alan) { return common::AlanYazi(CARILER, r, alan); };
    carikod->setText(yazi(u"CARIKOD"));
    cariadi->setText(yazi(u"CARIADI"));
    yetkili->setText(yazi(u"YETKILI"));
    ozelkod->setText(yazi(u"OZELKOD"));
    anagrup->setText(yazi(u"ANAGRUP"));
    altgrup->setText(yazi(u"ALTGRUP"));
    adres1->setText(yazi(u"ADRES1"));
    adres2->setText(yazi(u"ADRES2"));
    ilce->setText(yazi(u"ILCE") + QLatin1Char('/') + yazi(u"IL"));
    vergi->setText(yazi(u"VERGIDAIRESI") + QLatin1Char('/') + yazi(u"VERGINO"));
    telefon1->setText(yazi(u"TEL1"));
    telefon2->setText(yazi(u"TEL2"));
    fax1->setText(yazi(u"FAX1"));
    fax2->setText(yazi(u"FAX2"));
    gsm->setText(yazi(u"GSM"));
    email->setText(yazi(u"EMAIL"));
    bakiye->setText(
        platform::formatFloat(u"#,###,##0.00", common::AlanSayi(CARILER, r, u"TLBAKIYE")) +
        QLatin1Char(' ') + yazi(u"DURUM"));
    vade->setText(yazi(u"VADE"));
    indirim->setText(yazi(u"INDIRIM"));
}

int Tseccari::odakCariSatiri() const {
    const int r = odakSatiri();
    return r >= 0 && common::AlanSayi(CARILER, r, u"CARINO") > 0 ? r : -1;
}

qint32 Tseccari::cariNo(int r) const {
    return qint32(common::AlanSayi(CARILER, r, u"CARINO"));
}

void Tseccari::Button1Click() {
    const int r = odakCariSatiri();
    if (r < 0)
        return;
    bilgim_.setCARINO(cariNo(r));
    bilgim_.setcarikod(common::AlanYazi(CARILER, r, u"CARIKOD"));
    bilgim_.setCariAdi(common::AlanYazi(CARILER, r, u"CARIADI"));
    accept();
}

void Tseccari::Button2Click() {
    platform::endProgram(0);
}

void Tseccari::B1Click() {
    const int r = odakCariSatiri();
    if (r < 0 || !bakiyeleriAc)
        return;
    remote::TSonucBilgisi kopya(bilgim_);
    kopya.setCARINO(cariNo(r));
    bakiyeleriAc(kopya);
}

void Tseccari::RaporIste(int raporno, bool ikiTarih, int carino, const QString& saticiadi) {
    Ttarihsec t(ikiTarih, this);
    emit tarihPenceresiAcildi(&t);
    if (t.exec() != QDialog::Accepted)
        return;
    RaporIstegi istek;
    istek.raporno = raporno;
    istek.carino = carino;
    istek.saticiadi = saticiadi;
    istek.tarih1 = t.tarih1();
    istek.tarih2 = ikiTarih ? t.tarih2() : t.tarih1();
    RaporAl(bag_, bilgim_, istek);
}

void Tseccari::C1Click() {
    const int r = odakCariSatiri();
    if (r < 0)
        return;
    RaporIste(6, false, cariNo(r), common::AlanYazi(CARILER, r, u"SATICISI"));
}

void Tseccari::CariAlSatTablosuSatcl1Click() {
    const int r = odakCariSatiri();
    if (r < 0)
        return;
    // The login record's account, whichever customer is focused.
    RaporIste(7, true, bilgim_.CARINO(), common::AlanYazi(CARILER, r, u"SATICISI"));
}

void Tseccari::CariTopluAlacakVadeleri1Click() {
    RaporIste(6, false, 0, TopluSaticiAdi(bilgim_));
}

}  // namespace kv::desk
