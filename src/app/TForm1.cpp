/*
 * Builds and runs the main window. The constructor lays out the header, search bar, tabbed pages,
 * status legend and scrolling news line, and the builders hand each page the shared tab control,
 * its wait image and the service objects that reach the server. FormCreate must run after
 * construction: it fills the login record with the machine identity, sets the server address, runs
 * the login, applies the user kind and starts the background start-up sequence, whose end opens
 * the adverts. Tab changes load pages on demand, and basket, order and balance changes fetch the
 * tab counts again, with a running number so only the latest fetch writes. Closing asks first,
 * then sends an exit notice on a cloned connection and ends the program when it finishes or after
 * a fixed wait, whichever comes first.
 */
#include "app/TForm1.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMovie>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSvgRenderer>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <utility>

#include "account/CariEkstre.h"
#include "account/OncekiSiparisler.h"
#include "account/Tbakiyesiparisler.h"
#include "account/Ttumsiparisler.h"
#include "app/AcilisAdimlari.h"
#include "app/MasaAcici.h"
#include "app/SepetIslemleri.h"
#include "app/Tgirisform.h"
#include "basket/Sepet.h"
#include "catalogue/HazirStokListesi.h"
#include "catalogue/StokListesi.h"
#include "common/BaglantiKur.h"
#include "common/CagriKaliplari.h"
#include "common/DurumAciklamasi.h"
#include "common/MesajKutusu.h"
#include "communication/Dosyalar.h"
#include "communication/Duyurular.h"
#include "communication/Tacilisreklam.h"
#include "communication/Tkullanicikayit.h"
#include "communication/Tmailform.h"
#include "platform/BackgroundCall.h"
#include "platform/NumberFormat.h"
#include "platform/ProgramExit.h"
#include "platform/widgets/CountBadgeTabBar.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/Marquee.h"
#include "platform/widgets/UpperCaseEdit.h"
#include "remote/TServerMethods1Client.h"
#include "system/identity/Kimlik.h"
#include "system/settings/Dagitim.h"

namespace kv::app {

namespace {

// How long the exit notice may take before the program ends without it.
constexpr int kCikisBeklemesiMs = 1500;

constexpr int kLegendColour = 0x43 << 16 | 0x4C << 8 | 0x58;  // dark slate of the legend texts

// Renders at twice the asked size and marks the pixmap with a device pixel ratio of 2, so it lays
// out at the logical size but stays sharp on dense screens; QSize(24, 24) gives a 48×48 bitmap
// shown as 24×24. The transparent fill keeps areas the drawing leaves out from showing
// uninitialised pixels.
QPixmap svgPixmap(const QString& path, const QSize& size) {
    QSvgRenderer r(path);
    QPixmap pm(size * 2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    r.render(&p);
    p.end();
    pm.setDevicePixelRatio(2.0);
    return pm;
}

// A hidden 32×32 label holding the wait animation; the movie is parented to the label, so it is
// freed with it. Nothing here starts the movie.
QLabel* waitImage(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setFixedSize(32, 32);
    auto* movie = new QMovie(QStringLiteral(":/platform/bekle.gif"), QByteArray(), l);
    l->setMovie(movie);
    l->hide();
    return l;
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent), bagc_(std::make_unique<remote::ServerConnection>()) {
    setObjectName(QStringLiteral("Form1"));
    resize(1344, 652);
    setFont(platform::uiFont(13, true));

    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto* header = new QFrame(central);
    header->setObjectName(QStringLiteral("ustpanel"));
    header->setFixedHeight(116);
    // buildHeader also creates Button3, which buildMenu at the end of the constructor needs.
    buildHeader(header);
    v->addWidget(header);

    auto* search = new QFrame(central);
    search->setObjectName(QStringLiteral("arabar"));
    search->setFixedHeight(35);
    // The search bar is built before the tabs because buildTabs hands its edit, buttons and wait
    // labels to the pages; built later, they would get null pointers.
    buildSearchBar(search);
    v->addWidget(search);

    auto* tabsHolder = new QWidget(central);
    auto* th = new QHBoxLayout(tabsHolder);
    th->setContentsMargins(20, 4, 20, 4);
    // The tab control must exist before buildTabs, since every page builder stores it in its
    // context.
    sPageControl1 = new platform::CountBadgeTabWidget(tabsHolder);
    sPageControl1->setObjectName(QStringLiteral("sPageControl1"));
    th->addWidget(sPageControl1);
    buildTabs();
    // Stretch 1 gives the tab area all the height the fixed-height panels leave.
    v->addWidget(tabsHolder, 1);

    auto* legend = new QFrame(central);
    legend->setObjectName(QStringLiteral("durumpanel"));
    legend->setFixedHeight(27);
    buildLegend(legend);
    v->addWidget(legend);

    auto* news = new QFrame(central);
    news->setObjectName(QStringLiteral("haberpanel"));
    news->setFixedHeight(40);
    auto* nl = new QHBoxLayout(news);
    nl->setContentsMargins(20, 0, 20, 0);
    kayanyazi = new platform::Marquee(news);
    kayanyazi->setObjectName(QStringLiteral("kayanyazi"));
    {
        QPalette p = kayanyazi->palette();
        p.setColor(QPalette::Window, QColor(50, 50, 50));
        p.setColor(QPalette::WindowText, Qt::white);
        kayanyazi->setPalette(p);
    }
    kayanyazi->setFont(platform::arialFont(24));
    kayanyazi->setItemSpacing(5);
    // Starts empty; KayanYaziKoy replaces its items later.
    kayanyazi->start();
    nl->addWidget(kayanyazi);
    v->addWidget(news);

    setCentralWidget(central);
    // Last, because it attaches the menu to Button3 from buildHeader.
    buildMenu();
}

TForm1::~TForm1() = default;

void TForm1::buildHeader(QFrame* panel) {
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(20, 10, 20, 10);
    h->setSpacing(12);

    auto* logo = new QLabel(panel);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setFixedWidth(258);
    logo->setPixmap(svgPixmap(QStringLiteral(":/app/logo.svg"), QSize(258, 96)));
    logo->setStyleSheet(QStringLiteral("background: #f4f1ea; border-radius: 6px;"));
    h->addWidget(logo);

    auto* grid = new QWidget(panel);
    grid->setFixedWidth(355);
    auto* g = new QGridLayout(grid);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(0);
    // A 20:80 stretch splits each row between caption and value.
    g->setColumnStretch(0, 20);
    g->setColumnStretch(1, 80);
    const char* captions[] = {"Kullanıcı: ", "Firma: ", "Temsilci: "};
    // Pointers to the label members, so the loop stores each created value label in kullanicilbl,
    // cariadilbl or saticilbl; the three arrays must stay in the same order.
    QLabel** values[] = {&kullanicilbl, &cariadilbl, &saticilbl};
    const char* names[] = {"kullanicilbl", "cariadilbl", "saticilbl"};
    for (int i = 0; i < 3; ++i) {
        auto* cap = new QLabel(QString::fromUtf8(captions[i]), grid);
        cap->setProperty("baslik", true);
        cap->setFixedHeight(30);
        auto* val = new QLabel(grid);
        val->setObjectName(QLatin1String(names[i]));
        val->setWordWrap(true);
        val->setMinimumHeight(30);
        g->addWidget(cap, i, 0);
        g->addWidget(val, i, 1);
        *values[i] = val;
    }
    h->addWidget(grid);

    banner = new QLabel(panel);
    banner->setObjectName(QStringLiteral("RxGIFAnimator1"));
    // 458 wide where there is room; it gives way on narrow screens.
    banner->setMaximumWidth(458);
    banner->setMinimumWidth(0);
    // The Ignored horizontal policy lets the layout shrink the label below its pixmap's width.
    banner->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    banner->setAlignment(Qt::AlignCenter);
    // The built-in banner until the server's arrives.
    banner->setPixmap(svgPixmap(QStringLiteral(":/app/banner.svg"), QSize(458, 96)));
    h->addWidget(banner, 1, Qt::AlignRight);

    Button3 = new QToolButton(panel);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setFixedSize(84, 106);
    Button3->setIcon(QIcon(QStringLiteral(":/app/menu.svg")));
    Button3->setIconSize(QSize(48, 48));
    // With MenuButtonPopup only the arrow opens the menu by itself; buildMenu connects the main
    // part's click to open it too.
    Button3->setPopupMode(QToolButton::MenuButtonPopup);
    h->addWidget(Button3);
}

void TForm1::buildSearchBar(QFrame* panel) {
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(20, 1, 20, 1);
    h->setSpacing(6);

    auto* icon = new QLabel(panel);
    icon->setPixmap(svgPixmap(QStringLiteral(":/app/arama-simge.svg"), QSize(24, 24)));
    h->addWidget(icon);

    auto* edit = new platform::UpperCaseEdit(panel);
    araedit = edit;
    araedit->setObjectName(QStringLiteral("araedit"));
    araedit->setFixedWidth(340);
    araedit->setFont(platform::uiFont(20));
    h->addWidget(araedit);

    arabuton = new QPushButton(QIcon(QStringLiteral(":/app/ara.svg")), QString(), panel);
    arabuton->setObjectName(QStringLiteral("arabuton"));
    arabuton->setToolTip(QStringLiteral("Ara"));
    temizlebuton = new QPushButton(QIcon(QStringLiteral(":/app/temizle.svg")), QString(), panel);
    temizlebuton->setObjectName(QStringLiteral("temizlebuton"));
    temizlebuton->setToolTip(QStringLiteral("Temizle"));
    for (auto* b : {arabuton, temizlebuton}) {
        b->setFixedSize(40, 31);
        b->setIconSize(QSize(20, 20));
        h->addWidget(b);
    }

    musteritus = new QPushButton(QStringLiteral("Başka Cari Seç"), panel);
    musteritus->setObjectName(QStringLiteral("musteritus"));
    // Stays hidden until KullaniciTipiUygula shows it for user kinds 1 and 2.
    musteritus->hide();
    connect(musteritus, &QPushButton::clicked, this, &TForm1::musteritusClick);
    h->addWidget(musteritus);

    // One wait label per page that loads in the background, all placed in this bar.
    gifstokara = waitImage(panel, "gifstokara");
    gifyeniler = waitImage(panel, "gifyeniler");
    gifkampanyali = waitImage(panel, "gifkampanyali");
    gifduyuru = waitImage(panel, "gifduyuru");
    gifoncekiler = waitImage(panel, "gifoncekiler");
    gifekstre = waitImage(panel, "gifekstre");
    gifdosyalar = waitImage(panel, "gifdosyalar");
    for (auto* w :
         {gifstokara, gifyeniler, gifkampanyali, gifduyuru, gifoncekiler, gifekstre, gifdosyalar}) {
        h->addWidget(w);
    }

    kurlabel = new QLabel(panel);
    kurlabel->setObjectName(QStringLiteral("kurlabel"));
    kurlabel->hide();
    h->addWidget(kurlabel);
    h->addStretch(1);
}

void TForm1::buildTabs() {
    sPageControl1->setIconSize(QSize(32, 32));
    sPageControl1->badgeBar()->setFont(platform::uiFont(13));
    struct Tab {
        QWidget** page;
        const char* name;
        const char* caption;
        int icon;
    };
    // Array order is tab order; the icon number picks the resource file, so the basket tab uses
    // :/app/tab-8.svg.
    const Tab tabs[] = {
        {&sstoklistesi, "sstoklistesi", "Stok Listesi", 0},
        {&ssepet, "ssepet", "Sepet", 8},
        {&sonceki, "sonceki", "Önceki Siparişler", 3},
        {&sccariekstre, "sccariekstre", "Cari Ekstre", 1},
        {&syeniler, "syeniler", "Yeni Stoklar", 10},
        {&skampanyali, "skampanyali", "Kampanyalı Stoklar", 6},
        {&sTabSheetduyuru, "sTabSheetduyuru", "Duyurular", 5},
        {&sTabbakiyeler, "sTabbakiyeler", "Bakiyeler", 7},
        {&tabdosyalar, "tabdosyalar", "Dosyalar", 13},
    };
    for (const Tab& t : tabs) {
        auto* page = new QWidget(sPageControl1);
        page->setObjectName(QLatin1String(t.name));
        *t.page = page;
        sPageControl1->addTab(page, QIcon(QStringLiteral(":/app/tab-%1.svg").arg(t.icon)),
                              QString::fromUtf8(t.caption));
    }
    sPageControl1->setCurrentWidget(sstoklistesi);

    catalogue::StokListesiBaglami b;
    b.sekmeler = sPageControl1;
    b.araedit = araedit;
    b.gifstokara = gifstokara;
    b.katalog = &katalog_;
    // Read at call time, so the stock list sees the window's current width, not the width during
    // construction.
    b.pencereGenisligi = [this] { return width(); };
    auto* l = new QVBoxLayout(sstoklistesi);
    l->setContentsMargins(0, 0, 0, 0);
    stokListesi = new catalogue::StokListesi(std::move(b), sstoklistesi);
    l->addWidget(stokListesi);
    // Enter in the search box and the search button both start the same search.
    connect(araedit, &QLineEdit::returnPressed, stokListesi, &catalogue::StokListesi::AramaBaslat);
    connect(arabuton, &QPushButton::clicked, stokListesi, &catalogue::StokListesi::AramaBaslat);
    connect(temizlebuton, &QPushButton::clicked, stokListesi, &catalogue::StokListesi::Temizle);

    // The ready-made lists load every time their tab is shown.
    const auto hazirListe = [this](catalogue::HazirStokListesi::Tur tur, QWidget* sayfa,
                                   QLabel* bekle) {
        catalogue::HazirStokListesi::Baglam hb;
        hb.sekmeler = sPageControl1;
        hb.bekleResmi = bekle;
        hb.katalog = &katalog_;
        auto* pl = new QVBoxLayout(sayfa);
        pl->setContentsMargins(0, 0, 0, 0);
        auto* liste = new catalogue::HazirStokListesi(tur, std::move(hb), sayfa);
        pl->addWidget(liste);
        return liste;
    };
    yeniStoklar = hazirListe(catalogue::HazirStokListesi::Tur::Yeniler, syeniler, gifyeniler);
    kampanyaliStoklar =
        hazirListe(catalogue::HazirStokListesi::Tur::Kampanyali, skampanyali, gifkampanyali);
    // These run after the lists exist: buildBasket and buildAccountHistory connect to signals of
    // stokListesi, yeniStoklar and kampanyaliStoklar.
    buildBasket();
    buildAccountHistory();
    buildStatement();
    buildContent();
    // The checks are independent and run on every change. Going from Bakiyeler to Sepet shows the
    // basket, and since the new page is not the balances tab, sTabbakiyelerHide frees the balances
    // window.
    connect(sPageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        QWidget* sayfa = sPageControl1->widget(i);
        if (sayfa == syeniler)
            yeniStoklar->Yukle();
        if (sayfa == skampanyali)
            kampanyaliStoklar->Yukle();
        if (sayfa == ssepet)
            sepet->Goster();
        if (sayfa == sonceki)
            oncekiSiparisler->Yukle();
        if (sayfa == sccariekstre)
            cariEkstre->Yukle();
        if (sayfa == sTabbakiyeler)
            sTabbakiyelerShow();
        else
            sTabbakiyelerHide();
        if (sayfa == sTabSheetduyuru)
            duyurular->sTabSheetduyuruShow();
        if (sayfa == tabdosyalar)
            dosyalar->tabdosyalarShow();
        if (sayfa == sstoklistesi)
            stokListesi->cxGrid1DBTableView1->setSkin(platform::GridSkin::Whiteprint);
    });
}

void TForm1::buildBasket() {
    basket::Sepet::Baglam sb;
    sb.sekmeler = sPageControl1;
    sb.servis = &sepetServisi_;
    // The screen's width, falling back to the window's width when the window has no screen.
    sb.ekranGenisligi = [this] { return screen() ? screen()->geometry().width() : width(); };
    auto* l = new QVBoxLayout(ssepet);
    l->setContentsMargins(0, 0, 0, 0);
    sepet = new basket::Sepet(std::move(sb), ssepet);
    l->addWidget(sepet);

    SepetIslemleri::Baglam ib;
    ib.anaPencere = this;
    ib.servis = &sepetServisi_;
    ib.kullaniciTipi = [this] { return sbilgi_.MusteriTipi(); };
    ib.bdmCari = [this] { return sbilgi_.carikod().contains(QStringLiteral("BDM")); };
    ib.sepet = sepet;
    // The rates are read when asked for, so values the start-up rate step writes later are seen;
    // until then both are 1.0.
    ib.usdKur = [this] { return _USDKUR; };
    ib.eurKur = [this] { return _EURKUR; };
    sepetIslemleri = new SepetIslemleri(std::move(ib), this);
    using K = SepetIslemleri::Kaynak;
    // Each list's open request names its source, its table and the row, so the basket dialog knows
    // where the line came from.
    connect(stokListesi, &catalogue::StokListesi::acIstendi, this,
            [this](int r) { sepetIslemleri->Ac(K::StokListesi, stokListesi->stok, r); });
    connect(yeniStoklar, &catalogue::HazirStokListesi::acIstendi, this,
            [this](int r) { sepetIslemleri->Ac(K::Yeniler, yeniStoklar->tablo, r); });
    connect(kampanyaliStoklar, &catalogue::HazirStokListesi::acIstendi, this,
            [this](int r) { sepetIslemleri->Ac(K::Kampanyali, kampanyaliStoklar->tablo, r); });
    connect(sepet, &basket::Sepet::satirDegistir, sepetIslemleri, &SepetIslemleri::SatirDuzenle);
    // Lines and orders move the basket's and the balances' counts.
    connect(sepet, &basket::Sepet::degisti, this, &TForm1::SayilariYenile);
    connect(sepetIslemleri, &SepetIslemleri::sepetDegisti, this, &TForm1::SayilariYenile);
    connect(stokListesi, &catalogue::StokListesi::siparisleriGosterIstendi, this,
            &TForm1::StokSiparisleriAc);
}

void TForm1::TumSiparislerAc() {
    // Stock number 0 asks for the order lines of every item.
    account::Ttumsiparisler::Ac(this, hesapServisi_, 0);
}

void TForm1::StokSiparisleriAc(int stokno) {
    // Stock numbers are never 0; a row without one would otherwise ask for every item.
    if (stokno > 0)
        account::Ttumsiparisler::Ac(this, hesapServisi_, stokno);
}

void TForm1::musteritusClick() {
    // The desk gets the login record by reference and may change the account it names.
    MasaAc(this, *bagc_, sbilgi_);
    // Whatever was chosen: the header, the basket and the stock list follow the account now
    // in the login record.
    AnaBilgiAl();
    sepet->SepetYenile();
    stokListesi->Bosalt();
    // The tab counts are the chosen customer's now too.
    SayilariYenile();
}

void TForm1::BakiyelerAc() {
    account::Tbakiyesiparisler::Ac(this, hesapServisi_);
    // A balance may have been changed in the window.
    SayilariYenile();
}

void TForm1::SayilariYenile() {
    // Each call takes a new number and its callback drops the reply unless no is still the latest.
    // If fetches 5 and 6 overlap, 5's reply finds sayiYenilemeNo_ at 6 and is dropped without a
    // signal.
    const int no = ++sayiYenilemeNo_;
    icerik_.sayilar(this, [this, no](service::Sonuc<service::TabCounts> s) {
        if (no != sayiYenilemeNo_)
            return;  // overtaken: the latest fetch writes
        // A fetch that fails says nothing: the captions keep what they show and the next
        // change fetches them again.
        if (s.tamam())
            AcilisAdimlari::SayilariYaz(*this, *s.deger);
        // Sent for the latest fetch even when it failed, so whoever waits on it is not left
        // waiting.
        emit sayilarYenilendi();
    });
}

void TForm1::sTabbakiyelerShow() {
    // Frees any earlier window first, so showing the tab again never stacks a second one.
    sTabbakiyelerHide();
    auto* w = new account::Tbakiyesiparisler(hesapServisi_, account::Tbakiyesiparisler::Yer::Sekme,
                                             sTabbakiyeler);
    // Plain widget flags embed it in the tab instead of making it a window of its own.
    w->setWindowFlags(Qt::Widget);
    w->Button1->hide();
    connect(w, &account::Tbakiyesiparisler::bakiyeDegisti, this, &TForm1::SayilariYenile);
    // Uses the layout buildAccountHistory put on the tab; without it layout() would be null.
    sTabbakiyeler->layout()->addWidget(w);
    benimbakiyesiparisler = w;
    w->show();
    w->BakiyeAlalim();
}

void TForm1::sTabbakiyelerHide() {
    // The QPointer turns null once the window is deleted, so the hide on every tab change is
    // harmless when there is none.
    if (benimbakiyesiparisler)
        delete benimbakiyesiparisler.data();
}

void TForm1::buildAccountHistory() {
    account::OncekiSiparisler::Baglam ob;
    ob.sekmeler = sPageControl1;
    ob.bekleResmi = gifoncekiler;
    ob.hesap = &hesapServisi_;
    auto* l = new QVBoxLayout(sonceki);
    l->setContentsMargins(0, 0, 0, 0);
    oncekiSiparisler = new account::OncekiSiparisler(std::move(ob), sonceki);
    l->addWidget(oncekiSiparisler);
    oncekiSiparisler->T1->setEnabled(true);
    oncekiSiparisler->SipariBakiyeleriniz1->setEnabled(true);
    connect(oncekiSiparisler, &account::OncekiSiparisler::tumSiparislerIstendi, this,
            &TForm1::TumSiparislerAc);
    connect(oncekiSiparisler, &account::OncekiSiparisler::bakiyelerIstendi, this,
            &TForm1::BakiyelerAc);
    connect(stokListesi, &catalogue::StokListesi::bakiyelerIstendi, this, &TForm1::BakiyelerAc);
    // An empty layout for the balances tab; sTabbakiyelerShow adds a new window to it each time
    // the tab is shown.
    auto* bl = new QVBoxLayout(sTabbakiyeler);
    bl->setContentsMargins(0, 0, 0, 0);
}

void TForm1::buildStatement() {
    account::CariEkstre::Baglam eb;
    eb.bekleResmi = gifekstre;
    eb.hesap = &hesapServisi_;
    auto* l = new QVBoxLayout(sccariekstre);
    l->setContentsMargins(0, 0, 0, 0);
    cariEkstre = new account::CariEkstre(std::move(eb), sccariekstre);
    l->addWidget(cariEkstre);
}

void TForm1::buildContent() {
    communication::Duyurular::Baglam db;
    db.bekleResmi = gifduyuru;
    db.bagc = bagc_.get();
    auto* dl = new QVBoxLayout(sTabSheetduyuru);
    dl->setContentsMargins(0, 0, 0, 0);
    duyurular = new communication::Duyurular(db, sTabSheetduyuru);
    dl->addWidget(duyurular);
    // An announcement's search term goes through AramayaGit, like an advert's.
    connect(duyurular, &communication::Duyurular::aramayaGit, this, &TForm1::AramayaGit);

    communication::Dosyalar::Baglam fb;
    fb.sekmeler = sPageControl1;
    fb.bekleResmi = gifdosyalar;
    // The pages get a plain pointer; the window owns the connection through bagc_ and outlives its
    // child pages.
    fb.bagc = bagc_.get();
    fb.sbilgi = &sbilgi_;
    fb.anaPencere = this;
    auto* fl = new QVBoxLayout(tabdosyalar);
    fl->setContentsMargins(0, 0, 0, 0);
    dosyalar = new communication::Dosyalar(fb, tabdosyalar);
    fl->addWidget(dosyalar);
}

void TForm1::buildLegend(QFrame* panel) {
    // Formats the constant as six zero-padded hex digits, giving the style "color: #434c58;".
    common::DurumAciklamasiKur(
        panel, 16, QStringLiteral("color: #%1;").arg(kLegendColour, 6, 16, QLatin1Char('0')));
}

void TForm1::buildMenu() {
    Genelmenu = new QMenu(this);
    Genelmenu->setObjectName(QStringLiteral("Genelmenu"));
    mailMenu = Genelmenu->addAction(QStringLiteral("Mail Gönder"));
    Genelmenu->addSeparator();
    sifreMenu = Genelmenu->addAction(QStringLiteral("Şifre Değiştirme İsteği"));
    Genelmenu->addSeparator();
    // The site name is read again in FormCreate, after the server settings have been applied.
    webMenu = Genelmenu->addAction(system::settings::webSitesiAdi());
    Genelmenu->addSeparator();
    cikisMenu = Genelmenu->addAction(QStringLiteral("Çıkış"));
    Button3->setMenu(Genelmenu);
    // A click on the button itself opens the menu under its lower left corner as well.
    connect(Button3, &QToolButton::clicked, this,
            [this] { Genelmenu->popup(Button3->mapToGlobal(QPoint(0, Button3->height()))); });
    connect(mailMenu, &QAction::triggered, this, &TForm1::MailGonderAc);
    connect(sifreMenu, &QAction::triggered, this, &TForm1::sifreDegistirmeIstegi);
    connect(webMenu, &QAction::triggered, this, &TForm1::webSitesiAc);
    // Exit goes through close(), so closeEvent's confirmation and exit notice apply to it as well.
    connect(cikisMenu, &QAction::triggered, this, &QWidget::close);
}

bool TForm1::FormCreate() {
    // Rates start at 1.0 and the advert count at 0 until the start-up steps fill them.
    _USDKUR = 1.0;
    _EURKUR = 1.0;
    _acilisadet = 0;
    common::setMesajKutusuFontPixelSize(15);
    // The application's own title (the window system's name for the program); a display name
    // would be appended to every window caption here, so the name carries it.
    QCoreApplication::setApplicationName(
        QStringLiteral("Kaveltrim Otomotiv Online Sipariş (Dornep)"));
    setWindowTitle(QStringLiteral("Kaveltrim Otomotiv Sipariş Programı (Dornep)"));

    // A fresh login record, then this machine's identity fields, before the login dialog sends it.
    sbilgi_ = remote::TSonucBilgisi();
    sbilgi_.setBilgiSayarAdi(system::identity::BilgisayarAdiAl());
    sbilgi_.setBilgisayarKullanici(system::identity::KullaniciAdiAl());
    sbilgi_.setIcip(system::identity::IcIpAl());
    sbilgi_.setBILGISAYARID(system::identity::BilgisayarIdAl());

    // The address must be set before the login, which connects through bagc_.
    system::settings::sunucuAdresiniAyarla(*bagc_);
    webMenu->setText(system::settings::webSitesiAdi());

    if (!GirisYap())
        return false;
    baslangicSirasi();
    return true;
}

bool TForm1::GirisYap() {
    {
        // The dialog lives in its own scope, so it is destroyed before the checks below.
        Tgirisform giris(bagc_.get(), &sbilgi_, this);
        // A cancelled login ends the program and tells the caller to stop.
        if (giris.exec() != QDialog::Accepted) {
            platform::endProgram(0);
            return false;
        }
    }
    // An accepted login whose Disip is empty or only blanks ends the program too.
    if (sbilgi_.Disip().trimmed().isEmpty()) {
        platform::endProgram(0);
        return false;
    }
    KullaniciTipiUygula();
    return true;
}

void TForm1::KullaniciTipiUygula() {
    const int tip = sbilgi_.MusteriTipi();
    // Only kinds 1 and 2 get the button to choose another account; kind 4 loses the campaign tab.
    // Every page then applies the same kind.
    musteritus->setVisible(tip == 1 || tip == 2);
    if (tip == 4)
        sPageControl1->setTabVisible(sPageControl1->indexOf(skampanyali), false);
    stokListesi->KullaniciTipiUygula(tip);
    yeniStoklar->KullaniciTipiUygula(tip);
    kampanyaliStoklar->KullaniciTipiUygula(tip);
    sepet->KullaniciTipiUygula(tip);
    oncekiSiparisler->KullaniciTipiUygula(tip);
}

void TForm1::AnaBilgiAl() {
    kullanicilbl->setText(sbilgi_.ADI());
    cariadilbl->setText(sbilgi_.CariAdi());
    // Joins the representative's name, phone and mail into one line, such as "Ali Telefonu: 555
    // email: a@b".
    saticilbl->setText(sbilgi_.SaticiAdi() + QStringLiteral(" Telefonu: ") +
                       sbilgi_.SaticiTelefon() + QStringLiteral(" email: ") + sbilgi_.SaticiMail());
}

void TForm1::baslangicSirasi() {
    // The task works on a copy of the connection's settings and reaches the window only on
    // the UI thread, through a guard: it may outlive the window.
    QPointer<TForm1> pencere(this);
    std::shared_ptr<const remote::ServerConnection> ana = bagc_->clone();
    platform::runInBackground(
        this,
        [pencere, ana] {
            // The header is posted to the UI thread first; the content steps then run on the task
            // itself.
            platform::runOnUiThread([pencere] {
                if (pencere)
                    pencere->AnaBilgiAl();
            });
            AcilisAdimlari::Hepsi(*ana, pencere);
        },
        [this] { ReklamlariGoster(); });
}

void TForm1::KurlariYaz() {
    AcilisAdimlari::KurlariYaz(*bagc_, this);
}

void TForm1::KayanYaziKoy(const QString& metin) {
    kayanyazi->stop();
    kayanyazi->clearItems();
    // Blanks and control characters alone are no text; a text is shown as it came.
    QString bos = metin;
    // Removes code points 0 to 32 only for the test: "  \n" becomes empty and adds nothing, while
    // " Duyuru" is shown as it came, leading blank included.
    bos.remove(QRegularExpression(QStringLiteral("[\\x00-\\x20]")));
    if (!bos.isEmpty())
        kayanyazi->addHtmlItem(metin);
    kayanyazi->start();
}

void TForm1::BannerKoy(const QByteArray& gif) {
    auto* tampon = new QBuffer;
    tampon->setData(gif);
    tampon->open(QIODevice::ReadOnly);
    auto* yeni = new QMovie(tampon, QByteArray("gif"), banner);
    // Parenting the buffer to the movie frees it with the movie, on the rejecting path as well as
    // when a later banner replaces this one.
    tampon->setParent(yeni);
    // A GIF must open, have frames and decode its first frame; otherwise both are freed and the
    // old picture stays.
    if (!yeni->isValid() || yeni->frameCount() == 0 || !yeni->jumpToFrame(0)) {
        delete yeni;  // not a readable GIF: the current banner stays
        return;
    }
    if (bannerAnimasyonu)
        bannerAnimasyonu->stop();
    banner->setEnabled(false);
    banner->setMovie(yeni);
    // The old movie is deleted only after the label points at the new one, so the label never
    // holds a freed movie; the first time it is null.
    delete bannerAnimasyonu;
    bannerAnimasyonu = yeni;
    banner->setEnabled(true);
    yeni->start();
}

void TForm1::AramayaGit(const QString& terim) {
    if (terim == QStringLiteral("#KAMPANYA#")) {
        sPageControl1->setCurrentWidget(skampanyali);
    } else if (terim == QStringLiteral("#YENİ#")) {
        sPageControl1->setCurrentWidget(syeniler);
    } else {
        araedit->setText(terim);
        // Clicking runs the search through the button's connection to AramaBaslat, exactly as if
        // the user had pressed it.
        arabuton->click();
    }
}

void TForm1::ReklamlariGoster() {
    // Nothing to show when no adverts were counted, or once the exit has begun.
    if (_acilisadet == 0 || exiting_)
        return;
    // While the quit question is open the adverts only note that they wait; closeEvent opens them
    // after a "no".
    if (kapatmaSoruluyor_) {
        reklamBekliyor_ = true;
        return;
    }
    auto* w = new communication::Tacilisreklam(this);
    w->Ac(this, sbilgi_, *bagc_);
    const bool takip = w->exec() == QDialog::Accepted;
    // The search term is copied before the dialog is deleted.
    const QString terim = w->arama;
    delete w;
    if (takip)
        AramayaGit(terim);
}

void TForm1::MailGonderAc() {
    // The dialog comes from Ac, runs modally and is freed here once closed.
    communication::Tmailform* w = communication::Tmailform::Ac(this, sbilgi_, *bagc_);
    w->exec();
    delete w;
}

void TForm1::webSitesiAc() {
    QDesktopServices::openUrl(QUrl(system::settings::webAdresi()));
    // Focus returns to the search box with its text selected, so typing replaces it.
    araedit->selectAll();
    araedit->setFocus();
}

void TForm1::sifreDegistirmeIstegi() {
    communication::Tkullanicikayit* w = communication::Tkullanicikayit::Ac(this, sbilgi_, *bagc_);
    w->exec();
    delete w;
}

bool TForm1::FormCloseQuery() {
    // True only when the user answers Evet; any other answer keeps the program open.
    return common::MesajKutusu(QStringLiteral("Programdan Çıkmak İstiyor musunuz ?"),
                               common::MesajTuru::Soru, QMessageBox::Yes | QMessageBox::No,
                               0) == common::MesajDugmesi::Evet;
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Once the exit has begun a further close is accepted without asking again.
    if (exiting_) {
        event->accept();
        return;
    }
    kapatmaSoruluyor_ = true;
    const bool cikilsin = FormCloseQuery();
    kapatmaSoruluyor_ = false;
    if (!cikilsin) {
        event->ignore();
        // Reads and clears the waiting flag in one step; the zero timer opens the adverts after
        // this event has returned.
        if (std::exchange(reklamBekliyor_, false))
            QTimer::singleShot(0, this, [this] { ReklamlariGoster(); });
        return;
    }
    // Set before anything else so ReklamlariGoster and later close events see the exit.
    exiting_ = true;
    event->accept();
    CikisGonder();
}

void TForm1::CikisGonder() {
    // The program ends right after the notice, so the login record itself travels. It ends
    // also when the notice does not get through in time: a hung server must not keep a
    // closed program alive.
    auto kayit = sbilgi_.kopya();
    auto klon = bagc_->clone();
    // A shared flag lets the timer and the task's end both call bitir; whichever comes first ends
    // the program and the other does nothing.
    auto bitti = std::make_shared<bool>(false);
    const auto bitir = [bitti] {
        if (*bitti)
            return;
        *bitti = true;
        platform::endProgram(0);
    };
    // Tied to the application, not the window, so the timer fires even after the window is gone.
    QTimer::singleShot(kCikisBeklemesiMs, qApp, bitir);
    platform::runInBackground(
        nullptr,
        [kayit = std::shared_ptr<remote::TSonucBilgisi>(std::move(kayit)),
         klon = std::shared_ptr<remote::ServerConnection>(std::move(klon))]() mutable {
            try {
                // Without a connection the notice is skipped; the finish callback still ends the
                // program.
                if (!common::BaglantiKur(*klon, false))
                    return;
                remote::TServerMethods1Client proxy(klon.get());
                // The server gets a new copy of the record; the captured copy stays with the task.
                proxy.CikisGonder(std::make_unique<remote::TSonucBilgisi>(*kayit));
                klon->close();
            } catch (...) {
                // A failed exit notice is not reported; the program ends all the same.
            }
        },
        bitir);
}

}  // namespace kv::app
