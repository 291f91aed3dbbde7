// The demo's published content: announcements and opening adverts whose pictures are drawn
// here (shapes with QPainter, the Turkish texts set with pango on the same pixels, since the
// server runs without a windowing system), a price list typeset as a PDF and a catalogue
// written as an Excel workbook, both from the demo catalogue.
#include <cairo.h>
#include <pango/pangocairo.h>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "demo/DemoData.h"

#include "core/Text.h"
#include "pictures/StockPicture.h"
#include "platform/XlsWriter.h"
#include "reports/ReportPdf.h"
#include "sqlite/ContentStore.h"
#include "sqlite/ReportStore.h"
#include "sqlite/Sqlite.h"
#include "storage/Storage.h"

namespace kv::server {

namespace {

// The demo publishes everything on the morning of its reference day.
const QDateTime kPublished(QDate(2026, 12, 1), QTime(9, 0));

// The fixed coordinates in drawPoster are laid out for this 600 by 400 canvas.
constexpr int kWidth = 600;
constexpr int kHeight = 400;

// One poster's content: title, subtitle, the search text it is published with, badge, the two
// gradient colours running from top left to bottom right, and the stock picture group shown on its
// right.
struct Poster {
    const char* baslik;
    const char* altyazi;
    const char* arama;
    const char* rozet;  // a round badge ("%20", "YENİ"); none when empty
    QColor renk1, renk2;
    const char* grup;  // the part drawn on the poster (StockPicture.h); none when empty
};

// Texts set with pango straight onto the image's pixels (cairo's ARGB32 is QImage's
// premultiplied ARGB32).
class PosterText {
  public:
    // Cairo draws straight into the QImage's own buffer with its stride, so the image must outlive
    // this object and stay premultiplied ARGB32; word wrapping lets long texts break at word
    // boundaries across the box width.
    explicit PosterText(QImage& img) {
        surface_ = cairo_image_surface_create_for_data(img.bits(), CAIRO_FORMAT_ARGB32, img.width(),
                                                       img.height(), int(img.bytesPerLine()));
        cr_ = cairo_create(surface_);
        layout_ = pango_cairo_create_layout(cr_);
        pango_layout_set_wrap(layout_, PANGO_WRAP_WORD);
    }
    // Released in reverse order of creation; the flush before the surface is destroyed makes sure
    // cairo's drawing has reached the image's pixels.
    ~PosterText() {
        g_object_unref(layout_);
        cairo_destroy(cr_);
        cairo_surface_flush(surface_);
        cairo_surface_destroy(surface_);
    }
    PosterText(const PosterText&) = delete;
    PosterText& operator=(const PosterText&) = delete;

    // The text wrapped into the box's width, vertically centred in it; set smaller, down to
    // two thirds of `px`, while a word or the lines do not fit.
    void draw(const QString& text, bool bold, double px, const QRectF& box, const QColor& color,
              PangoAlignment align = PANGO_ALIGN_LEFT) {
        const QByteArray utf8 = text.toUtf8();
        pango_layout_set_text(layout_, utf8.constData(), int(utf8.size()));
        pango_layout_set_width(layout_, int(box.width() * PANGO_SCALE));
        pango_layout_set_alignment(layout_, align);
        int w = 0, h = 0;
        // Tries sizes one pixel apart: with px 38 they run 38, 37, down to 26 (38 * 2/3 is 25.3),
        // and if none fits, the last one tried stays set together with its measured height.
        for (double size = px; size >= px * 2 / 3; size -= 1) {
            PangoFontDescription* f = pango_font_description_new();
            pango_font_description_set_family(f, "DejaVu Sans");
            pango_font_description_set_weight(f, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
            pango_font_description_set_absolute_size(f, size * PANGO_SCALE);
            pango_layout_set_font_description(layout_, f);
            pango_font_description_free(f);
            PangoRectangle ink, logical;
            pango_layout_get_pixel_extents(layout_, &ink, &logical);
            // The ink extent can reach past the logical one when glyphs overhang, so the wider of
            // the two decides whether the text fits.
            w = std::max(ink.x + ink.width, logical.x + logical.width);
            h = logical.height;
            if (w <= box.width() && h <= box.height())
                break;
        }
        cairo_set_source_rgba(cr_, color.redF(), color.greenF(), color.blueF(), color.alphaF());
        // Centred from the last measured height; text that still does not fit overhangs the box
        // equally above and below.
        cairo_move_to(cr_, box.x(), box.y() + (box.height() - h) / 2);
        pango_cairo_show_layout(cr_, layout_);
    }

  private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
    PangoLayout* layout_;
};

// Paints the background, decorations, optional part card and badge with QPainter, then sets the
// texts with pango on the same pixels, and returns the poster as JPEG bytes.
QByteArray drawPoster(const Poster& p, const QString& firma) {
    QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    // An empty group means no part card, so the texts may use 540 of the 600 pixels instead of the
    // 300 left beside the card.
    const bool withPart = *p.grup != '\0';
    const double textWidth = withPart ? 300 : 540;
    {
        // The painter lives in its own scope so it has finished with the image before cairo writes
        // the texts over it.
        QPainter g(&img);
        g.setRenderHint(QPainter::Antialiasing);
        QLinearGradient bg(0, 0, kWidth, kHeight);
        bg.setColorAt(0, p.renk1);
        bg.setColorAt(1, p.renk2);
        g.fillRect(img.rect(), bg);
        g.setPen(Qt::NoPen);
        // Two translucent white circles reaching past the edges, then a dark 52-pixel band along
        // the bottom that carries the footer text.
        g.setBrush(QColor(255, 255, 255, 28));
        g.drawEllipse(QPointF(520, 40), 170, 170);
        g.drawEllipse(QPointF(60, 380), 120, 120);
        g.setBrush(QColor(0, 0, 0, 90));
        g.drawRect(QRectF(0, kHeight - 52, kWidth, 52));
        if (withPart) {
            QImage part;
            part.loadFromData(drawStockPicture(100002, QString::fromUtf8(p.grup)).bytes);
            // The card sits right of the text column, from x 340 to 576, with a 6-pixel white
            // rounded frame around the picture.
            const QRectF card(340, 70, 236, 177);
            g.setBrush(Qt::white);
            g.drawRoundedRect(card.adjusted(-6, -6, 6, 6), 14, 14);
            g.drawImage(card, part);
        }
        if (*p.rozet) {
            g.setBrush(QColor(0xff, 0xc8, 0x2e));
            g.setPen(QPen(Qt::white, 4));
            // The badge moves below the card when there is one, else it sits top right; its centre
            // is repeated where its text is drawn, and both must match.
            g.drawEllipse(QPointF(withPart ? 560 : 530, withPart ? 270 : 90), 48, 48);
        }
    }
    {
        PosterText t(img);
        t.draw(QString::fromUtf8(p.baslik), true, 38, QRectF(32, 40, textWidth, 170), Qt::white);
        t.draw(QString::fromUtf8(p.altyazi), false, 19, QRectF(32, 214, textWidth, 120),
               QColor(255, 255, 255, 230));
        if (*p.rozet) {
            const QPointF c(withPart ? 560 : 530, withPart ? 270 : 90);
            t.draw(QString::fromUtf8(p.rozet), true, 22, QRectF(c.x() - 46, c.y() - 20, 92, 40),
                   QColor(0x30, 0x28, 0x10), PANGO_ALIGN_CENTER);
        }
        t.draw(firma + QStringLiteral(" · Bayi Sipariş Sistemi"), true, 16,
               QRectF(32, kHeight - 52, kWidth - 64, 52), Qt::white);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no alpha channel, so the image is made opaque RGB32 first and saved at quality 88;
    // a failed encode throws instead of yielding an empty picture.
    if (!img.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 88))
        throw std::runtime_error("demo resmi JPEG olarak yazılamadı");
    return jpeg;
}

// Entries with an empty badge or group simply leave those parts out of the drawing.
const Poster kAnnouncements[] = {
    {"Fren Balatalarında Kampanya",
     "Seçili fren balatası ve disklerinde Aralık sonuna dek kampanyalı fiyatlar", "#KAMPANYA#",
     "%20", QColor(0xb7, 0x1c, 0x1c), QColor(0x4a, 0x0d, 0x0d), "FREN SİSTEMİ"},
    {"Yeni Gelen Ürünler", "Bu ay kataloğa giren parçalar Yeni Stoklar sekmesinde", "#YENİ#",
     "YENİ", QColor(0x15, 0x65, 0xc0), QColor(0x0b, 0x2a, 0x55), "ELEKTRİK"},
    {"Fren Balataları Stokta", "Ön ve arka balatalar bütün modeller için hemen teslim", "balata",
     "", QColor(0x2e, 0x7d, 0x32), QColor(0x10, 0x3a, 0x14), "FREN SİSTEMİ"},
    {"Yılbaşı Çalışma Saatleri",
     "31 Aralık Perşembe günü depomuz 14.00'e kadar açıktır; 1 Ocak'ta sevkiyat yapılmaz. "
     "İyi yıllar dileriz!",
     "", "", QColor(0x45, 0x5a, 0x64), QColor(0x1c, 0x26, 0x2b), ""},
};

// The opening adverts, drawn and published the same way as the announcements.
const Poster kAdverts[] = {
    {"Kış Bakımı Kampanyası", "Filtre ve soğutma parçalarında stoklarla sınırlı indirim",
     "#KAMPANYA#", "%15", QColor(0xef, 0x6c, 0x00), QColor(0x6d, 0x2c, 0x00), "FİLTRE"},
    {"Amortisörlerde Geniş Seçenek", "Ön ve arka amortisörler, helezon yaylar ve takozlar",
     "amortisör", "", QColor(0x6a, 0x1b, 0x9a), QColor(0x2a, 0x0a, 0x3d), "SÜSPANSİYON"},
    {"Yeni Stoklar Sizi Bekliyor", "Aralık ayının yeni parçalarına hemen göz atın", "#YENİ#",
     "YENİ", QColor(0x00, 0x83, 0x8f), QColor(0x00, 0x33, 0x38), "MOTOR"},
    {"Siparişleriniz 7/24 Sistemde",
     "Hafta içi saat 17.00'ye kadar verilen siparişler aynı gün kargoda", "", "",
     QColor(0x37, 0x47, 0x4f), QColor(0x10, 0x16, 0x19), ""},
};

// The price list: the first items of every group by code, with their list and campaign
// prices.
QByteArray priceList(Database& db, const QString& firma) {
    ReportPdf pdf(firma, QStringLiteral("Fiyat Listesi"), QStringLiteral("Aralık 2026"));
    // The printed time is the demo's publishing moment, like every other item the demo publishes.
    pdf.setPrintedAt(kPublished);
    pdf.note(
        QStringLiteral("Fiyatlar KDV hariç Türk lirasıdır. Kampanya fiyatları stoklarla "
                       "sınırlıdır; güncel fiyat ve stok için sipariş programına bakınız."));
    // The group query stays open while `items` is reset, rebound and stepped once per group; each
    // group gets a heading and a table of at most 20 rows.
    Statement groups = db.prepare("SELECT DISTINCT anagrup FROM stoklar ORDER BY anagrup");
    Statement items = db.prepare(
        "SELECT barkod, adi, marka, kdv, listefiyat_kr, kampanyali, kampfiyat_kr FROM stoklar "
        "WHERE anagrup = ?1 ORDER BY barkod LIMIT 20");
    while (groups.step()) {
        const QString grup = q(groups.getText(0));
        items.reset();
        items.bind(1, grup.toStdString());
        std::vector<QStringList> rows;
        while (items.step()) {
            // Prices are read as whole kuruş and formatted by moneyText; the campaign column is
            // filled only where the kampanyali flag is 1, else left blank.
            const auto kurus = [&](int i) { return items.getInt(i); };
            rows.push_back({q(items.getText(0)), q(items.getText(1)), q(items.getText(2)),
                            QString::number(items.getDouble(3)), moneyText(kurus(4)),
                            items.getInt(5) == 1 ? moneyText(kurus(6)) : QString()});
        }
        pdf.heading(grup);
        // Six columns whose relative widths add up to 9.5; each row must carry its cells in this
        // order.
        pdf.table({{QStringLiteral("Kod"), 1.2},
                   {QStringLiteral("Ürün"), 3.6},
                   {QStringLiteral("Marka"), 1.5},
                   {QStringLiteral("KDV %"), 0.8, ReportPdf::Align::Right},
                   {QStringLiteral("Liste Fiyatı"), 1.2, ReportPdf::Align::Right},
                   {QStringLiteral("Kampanya"), 1.2, ReportPdf::Align::Right}},
                  std::move(rows));
    }
    return pdf.render();
}

// The catalogue workbook: the first thousand items by code.
QByteArray catalogue(Database& db) {
    platform::XlsWriter xls(QStringLiteral("Katalog"));
    // Style handles reused per cell: a bold one for the header row and a number format with
    // thousands separators and two decimals for prices.
    const int bold = xls.addStyle(QString(), true);
    const int money = xls.addStyle(QStringLiteral("#,##0.00"));
    const char* const titles[] = {"Kod",
                                  "Ürün Adı",
                                  "Marka",
                                  "Model",
                                  "Grup",
                                  "OEM No",
                                  "Birim",
                                  "KDV %",
                                  "Liste Fiyatı (TL)",
                                  "Kampanya Fiyatı (TL)"};
    const double widths[] = {12, 40, 16, 26, 16, 18, 8, 7, 16, 18};
    // Header row: each title with its column width; titles and widths must stay the same length
    // and follow the query's column order.
    for (int i = 0; i < int(std::size(titles)); ++i) {
        xls.addText(QString::fromUtf8(titles[i]), bold);
        xls.setColumnWidth(i, widths[i]);
    }
    // Prices are turned from kuruş into lira in SQL, e.g. 12345 becomes 123.45, and missing models
    // and OEM numbers become empty text.
    Statement st = db.prepare(
        "SELECT barkod, adi, marka, coalesce(model, ''), anagrup, coalesce(oemno, ''), birim, "
        "kdv, listefiyat_kr / 100.0, kampanyali, kampfiyat_kr / 100.0 FROM stoklar ORDER BY barkod "
        "LIMIT 1000");
    while (st.step()) {
        xls.newRow();
        // Columns 0 to 6 are text, 7 the VAT rate, 8 the list price; column 9 only decides whether
        // column 10, the campaign price, is written or the cell left empty.
        for (int i = 0; i < 7; ++i)
            xls.addText(q(st.getText(i)));
        xls.addNumber(st.getDouble(7));
        xls.addNumber(st.getDouble(8), money);
        if (st.getInt(9) == 1)
            xls.addNumber(st.getDouble(10), money);
        else
            xls.addEmpty();
    }
    // The writer saves to a file, so the workbook passes through a temporary directory that is
    // removed when `dir` goes out of scope, after the bytes have been read back.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("katalog.xls"));
    xls.save(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("demo kataloğu okunamadı");
    return file.readAll();
}

}  // namespace

// Publishes in a fixed order: the four announcements, the four adverts, then the price list and
// the catalogue, all with the same publishing time, with the distributor name read from the
// database on every poster footer and on the price list.
void fillDemoContent(Database& db, Storage& storage) {
    const QString firma = readDistributorName(db);
    for (const Poster& p : kAnnouncements) {
        storage.publishScreen(
            ScreenKind::Announcement,
            {0, QString::fromUtf8(p.baslik), QString::fromUtf8(p.arama), drawPoster(p, firma)}, 0,
            kPublished);
    }
    for (const Poster& p : kAdverts) {
        storage.publishScreen(
            ScreenKind::Advert,
            {0, QString::fromUtf8(p.baslik), QString::fromUtf8(p.arama), drawPoster(p, firma)}, 0,
            kPublished);
    }
    storage.publishDocument({0, QStringLiteral("Fiyat Listesi - Aralık 2026 (PDF)"),
                             QStringLiteral("Fiyat Listesi Aralık 2026.pdf")},
                            priceList(db, firma), kPublished);
    storage.publishDocument(
        {0, QStringLiteral("Ürün Kataloğu 2026 (Excel)"), QStringLiteral("Ürün Kataloğu 2026.xls")},
        catalogue(db), kPublished);
}

}  // namespace kv::server
