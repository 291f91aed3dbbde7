/*
 * Customer selection dialog for the desk. A grid of customers is filled by a search or by order
 * state, and a card for the focused customer sits beside it. State buttons carry per-state counts,
 * and a context menu offers reports. Ac requests the counts and then runs modally: Seç writes the
 * focused customer into bilgim_ and accepts, while Vazgeç ends the program. Three requests can be
 * pending at once: a list load through liste_, the counts, and a report. They share one waiting
 * animation through Bekliyor, and only the newest list load's answer is shown.
 */
#include "desk/Tseccari.h"

#include <QAction>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMovie>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/CagriKaliplari.h"
#include "common/Kolonlar.h"
#include "common/MesajKutusu.h"
#include "common/Tablolar.h"
#include "desk/RaporAl.h"
#include "desk/Ttarihsec.h"
#include "platform/NumberFormat.h"
#include "platform/ProgramExit.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/UpperCaseEdit.h"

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
    // The large bold text is the state's count; it stays empty until SayilariYukle fills it.
    QFont f = platform::uiFont(27, true);
    b->setFont(f);
    b->setStyleSheet(QStringLiteral("QToolButton { color: #c00000; }"));
    return b;
}

}  // namespace

Tseccari::Tseccari(const service::MasaServisi& masa, remote::TSonucBilgisi& bilgim, QWidget* owner)
    : QDialog(owner), masa_(masa), bilgim_(bilgim) {
    setObjectName(QStringLiteral("seccari"));
    setWindowTitle(QStringLiteral("Cari Seçimi"));
    setFont(platform::uiFont(11));
    resize(1350, 775);

    cxGrid1DBTableView1 = new platform::DataGrid(&CARILER, this);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setFont(platform::uiFont(15));
    cxGrid1DBTableView1->setSkin(platform::GridSkin::Darkroom);
    // The columns are set up first, since the footer count below names the CARIKOD column.
    kolonlariKur();
    cxGrid1DBTableView1->setFooterSummary(QStringLiteral("CARIKOD"),
                                          {platform::GridSummary::Kind::Count, {}, {}});
    cxGrid1DBTableView1->setFooterVisible(true);
    // The hint shown before any search; Ara and DurumaGoreListele replace it with their own
    // empty-list texts.
    cxGrid1DBTableView1->setEmptyTexts(QString(),
                                       QStringLiteral("Cari aramak için yukarıya yazınız"));
    // Moving the current row refreshes the card; a double-click acts like Seç.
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
    // Only the list stretches; resizeEvent sets the card's width.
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
    // Created after the grid; it numbers list loads and tells whether one is still running.
    liste_ = std::make_unique<common::SekmeYuklemesi>(nullptr, cxGrid1DBTableView1,
                                                      cxGrid1DBTableView1->gridModel());
    // Focus starts in the search field.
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
    // Starts at 0, while the other state buttons stay blank until the counts arrive.
    goruldutus->setText(QStringLiteral("0"));
    parcalihazirlandi =
        durumDugmesi("parcalihazirlandi", "Eksik Hazırlanan siparişler", "parcali", p);
    hazirlanditus = durumDugmesi("hazirlanditus", "Hazırlanan Siparişler", "hazirlandi", p);
    sevktus = durumDugmesi("sevktus", "Sevk Edilen Siparişler", "sevk", p);
    connect(sBitBtn2, &QToolButton::clicked, this, &Tseccari::sBitBtn2Click);
    // Codes 1 to 7 are the states passed to durumaGore; code 1 (basket) also gets its own empty
    // text and focus handling.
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
    // A search runs only on Return, not while typing.
    connect(NEdit1, &QLineEdit::returnPressed, this, &Tseccari::Ara);
    bekleResmi = new QLabel(p);
    bekleResmi->setObjectName(QStringLiteral("bekleResmi"));
    bekleResmi->setFixedSize(32, 32);
    bekleResmi->setMovie(
        new QMovie(QStringLiteral(":/platform/bekle.gif"), QByteArray(), bekleResmi));
    // Hidden until bekleyisiGoster shows it while something is pending.
    bekleResmi->hide();
    arama->addWidget(simge);
    arama->addWidget(NEdit1);
    arama->addWidget(bekleResmi);
    arama->addStretch(1);
    v->addLayout(arama);
    return p;
}

QWidget* Tseccari::cariBilgileri() {
    auto* sag = new QWidget(this);
    sag->setObjectName(QStringLiteral("caribilgileripaneli"));
    sag->setFixedWidth(380);
    // Kept so that resizeEvent and OdakDegisti can size and hide the whole right panel.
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
    // The second address line and district/city share the Adres label.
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
    // The counts are requested before exec, so they arrive while the dialog is open.
    SayilariYukle();
    return exec() == QDialog::Accepted;
}

bool Tseccari::Bekliyor() const {
    // True while any of the three requests is pending; one animation covers all of them.
    return liste_->suruyor() || sayilarBekleniyor_ || raporBekleniyor_;
}

void Tseccari::bekleyisiGoster() {
    common::BekleResmi(bekleResmi, Bekliyor());
}

void Tseccari::listeDugmeleri(bool acik) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{NEdit1, sBitBtn2, sepettus, alinditus, onaylanditus,
                                         goruldutus, parcalihazirlandi, hazirlanditus, sevktus})
        w->setEnabled(acik);
}

void Tseccari::raporGirisleri(bool acik) {
    // B1 is left enabled; it fetches no report here and only hands a copy of the record to
    // bakiyeleriAc.
    for (QAction* a : {C1, CariAlSatTablosuSatcl1, CariTopluAlacakVadeleri1})
        a->setEnabled(acik);
}

// The card is 380 pixels wide where the window allows; on a narrow screen it leaves the list
// more of the width.
void Tseccari::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // 30% of the width, kept between 280 and 380: a 1000-pixel window gives 300, 800 gives 240
    // raised to 280, and 1400 gives 420 lowered to 380.
    sagPanel_->setFixedWidth(qBound(280, width() * 3 / 10, 380));
}

void Tseccari::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (const QScreen* ekran = screen()) {
        const QRect alan = ekran->availableGeometry();
        // Each show fills the screen's available area less 50 pixels on every side, overriding the
        // size set in the constructor: a 1920×1040 area gives 1820×940.
        setGeometry(alan.left() + 50, alan.top() + 50, alan.width() - 100, alan.height() - 100);
    }
}

void Tseccari::SayilariYukle() {
    sayilarBekleniyor_ = true;
    bekleyisiGoster();
    masa_.sayilar(this, [this](service::Sonuc<service::DeskCounts> sonuc) {
        // The flag is cleared before the error check, so the animation also stops on failure.
        sayilarBekleniyor_ = false;
        bekleyisiGoster();
        if (sonuc.hata) {
            common::MesajKutusu(service::MasaServisi::mesaj(*sonuc.hata), common::MesajTuru::Hata,
                                QMessageBox::Ok, 2);
            return;
        }
        const service::DeskCounts& d = *sonuc.deger;
        // A zero basket count shows blank, while the other states show 0.
        sepettus->setText(d.sepet < 1 ? QString() : QString::number(d.sepet));
        alinditus->setText(QString::number(d.alindi));
        onaylanditus->setText(QString::number(d.onaylandi));
        goruldutus->setText(QString::number(d.goruldu));
        parcalihazirlandi->setText(QString::number(d.parcaliHazirlandi));
        hazirlanditus->setText(QString::number(d.hazirlandi));
        sevktus->setText(QString::number(d.sevkEdildi));
    });
}

void Tseccari::Yukle(const std::function<void(ListeDevami)>& iste, std::function<void()> sonra) {
    // basla gives this load its number; sonMu drops the answer of any load that a newer one has
    // overtaken.
    const int no = liste_->basla();
    listeDugmeleri(false);
    bekleyisiGoster();
    iste([this, no, sonra = std::move(sonra)](service::Sonuc<service::MasaServisi::Tablo> sonuc) {
        if (!liste_->sonMu(no))
            return;  // overtaken: the latest load shows its list
        if (sonuc.tamam()) {
            // The table is replaced only on success; on an error the previous list stays and the
            // message comes after the controls are back.
            CARILER.swapContents(**sonuc.deger);
            common::ParaBicimi(CARILER);
        }
        liste_->bitir();
        listeDugmeleri(true);
        bekleyisiGoster();
        cxGrid1DBTableView1->bestFit();
        if (common::TabloDolu(CARILER))
            cxGrid1DBTableView1->setCurrentTableRow(0);
        OdakDegisti();
        if (sonra)
            sonra();
        if (sonuc.hata) {
            common::MesajKutusu(service::MasaServisi::mesaj(*sonuc.hata), common::MesajTuru::Hata,
                                QMessageBox::Ok, 2);
        }
    });
}

void Tseccari::Ara() {
    const QString aranan = NEdit1->text();
    // Set before the load, so an empty result shows this text instead of the opening hint.
    cxGrid1DBTableView1->setEmptyTexts(QStringLiteral("Aramanıza uyan cari bulunamadı"));
    Yukle([this, aranan](ListeDevami devam) { masa_.ara(this, aranan, std::move(devam)); },
          [this] {
              NEdit1->selectAll();
              NEdit1->setFocus();
          });
}

void Tseccari::sBitBtn2Click() {
    // Searches with empty text, which the button's hint calls listing every customer.
    NEdit1->clear();
    Ara();
}

void Tseccari::DurumaGoreListele(int kod) {
    cxGrid1DBTableView1->setEmptyTexts(kod == 1
                                           ? QStringLiteral("Sepetinde ürün olan cari yok")
                                           : QStringLiteral("Bu durumda siparişi olan cari yok"));
    Yukle([this, kod](ListeDevami devam) { masa_.durumaGore(this, kod, std::move(devam)); },
          [this, kod] {
              // Only the basket list returns the focus to the search field.
              if (kod == 1) {
                  NEdit1->selectAll();
                  NEdit1->setFocus();
              }
          });
}

int Tseccari::odakSatiri() const {
    const int r = cxGrid1DBTableView1->currentTableRow();
    // The range check also catches a current row left over from a larger earlier list.
    return r >= 0 && r < CARILER.rowCount() ? r : -1;
}

void Tseccari::OdakDegisti() {
    const int r = odakSatiri();
    GroupBox1->setVisible(r >= 0);
    // A hidden card gives its width back to the list.
    sagPanel_->setVisible(r >= 0);
    if (r < 0)
        return;
    const service::Customer c = cari(r);
    carikod->setText(c.cariKod);
    cariadi->setText(c.cariAdi);
    yetkili->setText(c.yetkili);
    ozelkod->setText(c.ozelKod);
    anagrup->setText(c.anaGrup);
    altgrup->setText(c.altGrup);
    adres1->setText(c.adres1);
    adres2->setText(c.adres2);
    ilce->setText(c.ilce + QLatin1Char('/') + c.il);
    vergi->setText(c.vergiDairesi + QLatin1Char('/') + c.vergiNo);
    telefon1->setText(c.tel1);
    telefon2->setText(c.tel2);
    fax1->setText(c.fax1);
    fax2->setText(c.fax2);
    gsm->setText(c.gsm);
    email->setText(c.email);
    // The balance is formatted with the pattern "#,###,##0.00", followed by a space and the durum
    // text.
    bakiye->setText(platform::formatFloat(u"#,###,##0.00", c.bakiye.lira()) + QLatin1Char(' ') +
                    c.durum);
    vade->setText(c.vade);
    indirim->setText(c.indirim);
}

int Tseccari::odakCariSatiri() const {
    const int r = odakSatiri();
    // A row whose customer is not hesapli counts as no selection for Seç, balances and the
    // per-customer reports.
    return r >= 0 && cari(r).hesapli() ? r : -1;
}

service::Customer Tseccari::cari(int r) const {
    return service::Customer::oku(CARILER, r);
}

void Tseccari::Button1Click() {
    // While a list loads the focused row may be about to go.
    const int r = liste_->suruyor() ? -1 : odakCariSatiri();
    if (r < 0)
        return;
    const service::Customer c = cari(r);
    bilgim_.setCARINO(c.carino);
    bilgim_.setcarikod(c.cariKod);
    bilgim_.setCariAdi(c.cariAdi);
    accept();
}

void Tseccari::Button2Click() {
    // Vazgeç ends the whole program with code 0 rather than rejecting the dialog.
    platform::endProgram(0);
}

void Tseccari::B1Click() {
    const int r = odakCariSatiri();
    // Does nothing when no bakiyeleriAc handler is set.
    if (r < 0 || !bakiyeleriAc)
        return;
    // A copy carries the focused customer's number, so bilgim_ itself is left unchanged.
    remote::TSonucBilgisi kopya(bilgim_);
    kopya.setCARINO(cari(r).carino);
    bakiyeleriAc(kopya);
}

void Tseccari::RaporIste(int raporno, bool ikiTarih, int carino, const QString& saticiadi) {
    Ttarihsec t(ikiTarih, this);
    // Listeners get the date dialog before it runs modally.
    emit tarihPenceresiAcildi(&t);
    if (t.exec() != QDialog::Accepted)
        return;
    RaporIstegi istek;
    istek.raporno = raporno;
    istek.carino = carino;
    istek.saticiadi = saticiadi;
    istek.tarih1 = t.tarih1();
    // A single-date report sends the same date as both start and end.
    istek.tarih2 = ikiTarih ? t.tarih2() : t.tarih1();
    raporBekleniyor_ = true;
    raporGirisleri(false);
    bekleyisiGoster();
    const auto bitti = [this](bool) {
        raporBekleniyor_ = false;
        raporGirisleri(true);
        bekleyisiGoster();
    };
    // When RaporAl returns false it never calls `bitti`, so it is called here to re-enable the
    // menu and stop the animation.
    if (!RaporAl(this, masa_, istek, bitti))
        bitti(false);
}

void Tseccari::C1Click() {
    const int r = odakCariSatiri();
    if (r < 0)
        return;
    const service::Customer c = cari(r);
    // Report 6 for the focused customer's own account, with one date.
    RaporIste(6, false, c.carino, c.saticisi);
}

void Tseccari::CariAlSatTablosuSatcl1Click() {
    const int r = odakCariSatiri();
    if (r < 0)
        return;
    // The login record's account, whichever customer is focused.
    RaporIste(7, true, bilgim_.CARINO(), cari(r).saticisi);
}

void Tseccari::CariTopluAlacakVadeleri1Click() {
    // Report 6 with account 0, needing no focused row; the representative text follows the login
    // record's user kind.
    RaporIste(6, false, 0, TopluSaticiAdi(bilgim_));
}

}  // namespace kv::desk
