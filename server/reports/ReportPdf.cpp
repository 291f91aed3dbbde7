/*
 * Builds a report as a list of blocks and tables held in Content, then renders it to PDF bytes
 * with cairo and pango. render runs a Pass twice over the same content. The first pass has no
 * cairo context and only moves the vertical position, to count the pages. The second draws into a
 * PDF surface whose output is appended to a QByteArray, and it knows the total for the page
 * footers. Page breaks depend only on fixed heights, so both passes break at the same places. The
 * free functions format money, quantities and dates in the Turkish form used in cells.
 */
#include "reports/ReportPdf.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>
#include <QDateTime>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace kv::server {

namespace {

// A4 in points; the measures of a page.
constexpr double kShortSide = 595.28;
constexpr double kLongSide = 841.89;
constexpr double kMargin = 36;
constexpr double kRow = 13;      // a table row, a field, a note
constexpr double kHeading = 22;  // a heading with the space above it
constexpr double kPad = 3;       // inside a cell
constexpr double kLabel = 130;   // the label of a field
// The body starts below the header band: the distributor at the margin, the title 18 below, the
// period and print time 40 below, and the rule at 55.
constexpr double kBodyTop = kMargin + 60;
constexpr double kFootHeight = 18;
const char* const kFamily = "DejaVu Sans";

enum class Style { Normal, Bold, Heading, Title, Distributor, Italic };

// Returns a new description that the caller must free, as Pass's destructor does; the size is
// absolute, in points times PANGO_SCALE, 8 unless the style raises it.
PangoFontDescription* font(Style s) {
    PangoFontDescription* f = pango_font_description_new();
    pango_font_description_set_family(f, kFamily);
    double size = 8;
    PangoWeight weight = PANGO_WEIGHT_NORMAL;
    switch (s) {
        case Style::Normal:
            break;
        case Style::Italic:
            pango_font_description_set_style(f, PANGO_STYLE_ITALIC);
            break;
        case Style::Bold:
            weight = PANGO_WEIGHT_BOLD;
            break;
        case Style::Heading:
            size = 10;
            weight = PANGO_WEIGHT_BOLD;
            break;
        case Style::Title:
            size = 14;
            weight = PANGO_WEIGHT_BOLD;
            break;
        case Style::Distributor:
            size = 11;
            weight = PANGO_WEIGHT_BOLD;
            break;
    }
    pango_font_description_set_weight(f, weight);
    pango_font_description_set_absolute_size(f, size * PANGO_SCALE);
    return f;
}

// Write callback of the PDF stream surface: closure is the QByteArray that render passes, so every
// chunk cairo emits is appended in order.
cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<QByteArray*>(closure)->append(reinterpret_cast<const char*>(data),
                                              qsizetype(length));
    return CAIRO_STATUS_SUCCESS;
}

// One pass over the content: the first counts the pages (no drawing), the second draws them
// knowing their number. Both break pages at the same places, every line being one row high.
class Pass {
  public:
    // A null cr makes this the counting pass: no layout or fonts are made and every drawing helper
    // returns early, while y_ and page_ still advance the same way.
    Pass(const ReportPdf::Content& c, cairo_t* cr, int pages) : c_(c), cr_(cr), pages_(pages) {
        const bool landscape = c.orientation == ReportPdf::Orientation::Landscape;
        width_ = landscape ? kLongSide : kShortSide;
        height_ = landscape ? kShortSide : kLongSide;
        // Blocks must end above the footer band, which sits kFootHeight above the bottom margin.
        bottom_ = height_ - kMargin - kFootHeight;
        if (cr_) {
            layout_ = pango_cairo_create_layout(cr_);
            // Single-paragraph mode and the end ellipsis keep every text on one line, which the
            // fixed row heights depend on.
            pango_layout_set_single_paragraph_mode(layout_, TRUE);
            pango_layout_set_ellipsize(layout_, PANGO_ELLIPSIZE_END);
            // Fills fonts_ in enum order so a Style's value indexes its font; the loop bound
            // relies on Italic being the last enumerator.
            for (int s = 0; s <= int(Style::Italic); ++s)
                fonts_[s] = font(Style(s));
        }
    }
    ~Pass() {
        if (layout_)
            g_object_unref(layout_);
        for (PangoFontDescription* f : fonts_) {
            if (f)
                pango_font_description_free(f);
        }
    }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    // Lays out (and draws) everything; the number of pages.
    int run() {
        // The first page is opened before any block and the last is closed after the loop, so an
        // empty report still has one page.
        startPage();
        for (const ReportPdf::Block& b : c_.blocks) {
            switch (b.kind) {
                case ReportPdf::Block::Kind::Heading:
                    // A heading stays with at least the first lines below it.
                    if (!fits(kHeading + 3 * kRow))
                        newPage();
                    // The heading text takes the last 15 points of its 22-point band (y_+7 to
                    // y_+22), leaving the space above it.
                    text(kMargin, y_ + kHeading - kRow - 2, contentWidth(), kRow + 2, b.text,
                         Style::Heading, ReportPdf::Align::Left);
                    y_ += kHeading;
                    break;
                case ReportPdf::Block::Kind::Field:
                    if (!fits(kRow))
                        newPage();
                    text(kMargin, y_, kLabel, kRow, b.text, Style::Bold, ReportPdf::Align::Left);
                    text(kMargin + kLabel, y_, contentWidth() - kLabel, kRow, b.value,
                         Style::Normal, ReportPdf::Align::Left);
                    y_ += kRow;
                    break;
                case ReportPdf::Block::Kind::Note:
                    if (!fits(kRow))
                        newPage();
                    text(kMargin, y_, contentWidth(), kRow, b.text, Style::Italic,
                         ReportPdf::Align::Left);
                    y_ += kRow;
                    break;
                case ReportPdf::Block::Kind::Table:
                    // A Table block carries only the index of its table in c_.tables.
                    table(c_.tables[b.table]);
                    break;
            }
        }
        endPage();
        return page_;
    }

  private:
    double contentWidth() const { return width_ - 2 * kMargin; }
    // On a portrait page bottom_ is 841.89−36−18 = 787.89, so from kBodyTop 96 a page holds 53
    // plain rows: 96+53×13 = 785.
    bool fits(double h) const { return y_ + h <= bottom_; }

    void startPage() {
        // The counter rises before anything is drawn, so the header and later the footer show this
        // page's 1-based number.
        ++page_;
        y_ = kBodyTop;
        if (!cr_)
            return;
        const double w = contentWidth();
        text(kMargin, kMargin, w, 16, c_.distributor, Style::Distributor, ReportPdf::Align::Left);
        text(kMargin, kMargin + 18, w, 20, c_.title, Style::Title, ReportPdf::Align::Left);
        text(kMargin, kMargin + 40, w / 2, kRow, c_.period, Style::Normal, ReportPdf::Align::Left);
        text(kMargin + w / 2, kMargin + 40, w / 2, kRow, c_.printed, Style::Normal,
             ReportPdf::Align::Right);
        rule(kMargin + 55, 0.8);
    }
    void endPage() {
        if (!cr_)
            return;
        const double w = contentWidth();
        const double foot = height_ - kMargin - kFootHeight + 4;
        rule(foot, 0.5);
        // The title and the page number share the footer line through overlapping boxes, each 70%
        // of the width, aligned to opposite ends.
        text(kMargin, foot + 3, w * 0.7, kRow, c_.title, Style::Normal, ReportPdf::Align::Left);
        text(kMargin + w * 0.3, foot + 3, w * 0.7, kRow,
             QStringLiteral("Sayfa %1 / %2").arg(page_).arg(pages_), Style::Normal,
             ReportPdf::Align::Right);
        // The only place a page is emitted; newPage and run both reach it through endPage.
        cairo_show_page(cr_);
    }
    void newPage() {
        endPage();
        startPage();
    }

    void rule(double y, double width) {
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_set_line_width(cr_, width);
        cairo_move_to(cr_, kMargin, y);
        cairo_line_to(cr_, width_ - kMargin, y);
        cairo_stroke(cr_);
    }
    // Unlike rule, which its callers only reach with a context, shade checks for the counting pass
    // itself.
    void shade(double y, double h, double grey) {
        if (!cr_)
            return;
        cairo_set_source_rgb(cr_, grey, grey, grey);
        cairo_rectangle(cr_, kMargin, y, contentWidth(), h);
        cairo_fill(cr_);
    }

    // A one-line text in the box, vertically centred, cut with an ellipsis when too long.
    void text(double x, double y, double w, double h, const QString& s, Style style,
              ReportPdf::Align align) {
        // Skips empty texts and boxes no wider than the two paddings, which would leave no room to
        // show anything.
        if (!cr_ || s.isEmpty() || w <= 2 * kPad)
            return;
        const QByteArray utf8 = s.toUtf8();
        pango_layout_set_font_description(layout_, fonts_[int(style)]);
        // The width bounds the layout so that the ellipsis applies, and right alignment then ends
        // the text at the box's right padding.
        pango_layout_set_width(layout_, int((w - 2 * kPad) * PANGO_SCALE));
        pango_layout_set_alignment(
            layout_, align == ReportPdf::Align::Right ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT);
        pango_layout_set_text(layout_, utf8.constData(), int(utf8.size()));
        int lw = 0, lh = 0;
        pango_layout_get_size(layout_, &lw, &lh);
        cairo_set_source_rgb(cr_, 0, 0, 0);
        // Centres the line by its measured height in points: a 10-point-high line in a 13-point
        // row starts 1.5 below y.
        cairo_move_to(cr_, x + kPad, y + (h - double(lh) / PANGO_SCALE) / 2);
        pango_cairo_show_layout(cr_, layout_);
    }

    // Splits the content width by weight: columns weighted 2, 1 and 1 on a portrait page (523.28
    // wide) get 261.64, 130.82 and 130.82 points. A missing value leaves its cell blank and an
    // extra value is not drawn.
    void cells(const ReportPdf::Table& t, const QStringList& values, Style style) {
        if (!cr_)
            return;
        double total = 0;
        for (const auto& col : t.columns)
            total += col.weight;
        double x = kMargin;
        for (std::size_t i = 0; i < t.columns.size(); ++i) {
            const double w = contentWidth() * t.columns[i].weight / total;
            if (qsizetype(i) < values.size())
                text(x, y_, w, kRow, values[qsizetype(i)], style, t.columns[i].align);
            x += w;
        }
    }
    // Shades a band two points taller than a row, draws the titles one point down, and leaves y_
    // just below the band.
    void header(const ReportPdf::Table& t) {
        shade(y_, kRow + 2, 0.86);
        QStringList titles;
        for (const auto& col : t.columns)
            titles << col.title;
        y_ += 1;
        cells(t, titles, Style::Bold);
        y_ += kRow + 1;
    }
    void table(const ReportPdf::Table& t) {
        // Needs room for the header and one row, so a header never ends a page on its own.
        if (!fits(2 * kRow + 2))
            newPage();
        header(t);
        if (t.rows.empty()) {
            text(kMargin, y_, contentWidth(), kRow, QStringLiteral("Kayıt yok."), Style::Italic,
                 ReportPdf::Align::Left);
            y_ += kRow;
        }
        for (std::size_t r = 0; r < t.rows.size(); ++r) {
            // When rows run over, the header is repeated at the top of the new page before the
            // next row.
            if (!fits(kRow)) {
                newPage();
                header(t);
            }
            // Odd rows get a light band, counted from the table's first row, so the striping runs
            // on across pages.
            if (r % 2 == 1)
                shade(y_, kRow, 0.95);
            cells(t, t.rows[r], Style::Normal);
            y_ += kRow;
        }
        if (!t.totals.isEmpty()) {
            // The totals need a row plus two points for the rule; if they spill over, the header
            // is repeated above them too.
            if (!fits(kRow + 2)) {
                newPage();
                header(t);
            }
            if (cr_)
                rule(y_ + 0.5, 0.6);
            y_ += 1;
            cells(t, t.totals, Style::Bold);
            y_ += kRow + 1;
        }
        // Half a row of space follows every table.
        y_ += kRow / 2;
    }

    const ReportPdf::Content& c_;
    cairo_t* cr_;
    int pages_;
    PangoLayout* layout_ = nullptr;
    PangoFontDescription* fonts_[int(Style::Italic) + 1] = {};
    double width_ = 0, height_ = 0, bottom_ = 0;
    double y_ = 0;
    int page_ = 0;
};

}  // namespace

// Formats kuruş as lira with dots between thousands and a comma before two digits: −123456 gives
// "-1.234,56".
QString moneyText(std::int64_t kurus) {
    const bool negative = kurus < 0;
    // The magnitude without overflow for the smallest value.
    const std::uint64_t m =
        negative ? std::uint64_t(0) - std::uint64_t(kurus) : std::uint64_t(kurus);
    QString whole = QString::number(m / 100);
    // For "1234567" the dots go in at 4 and then at 1, giving "1.234.567"; working from the right
    // keeps the positions still to come unchanged.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char('.'));
    return (negative ? QStringLiteral("-") : QString()) + whole + QLatin1Char(',') +
           QStringLiteral("%1").arg(m % 100, 2, 10, QLatin1Char('0'));
}

QString quantityText(double miktar) {
    // Rounds to hundredths first: 2.5 becomes 250 and shows "2,50", while 12 becomes 1200, whose
    // ",00" is chopped to give "12".
    const std::int64_t h = std::llround(miktar * 100);
    if (h % 100 == 0)
        return moneyText(h).chopped(3);
    return moneyText(h);
}

QString dateText(QDate d) {
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

ReportPdf::ReportPdf(QString distributor, QString title, QString period, Orientation orientation) {
    c_.distributor = std::move(distributor);
    c_.title = std::move(title);
    c_.period = std::move(period);
    c_.orientation = orientation;
    // Sets the print time to now; a later setPrintedAt replaces both the stored time and the text
    // in the header.
    setPrintedAt(QDateTime::currentDateTime());
}

void ReportPdf::setPrintedAt(const QDateTime& t) {
    c_.printedAt = t;
    c_.printed = QStringLiteral("Düzenlenme: ") + t.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

void ReportPdf::heading(const QString& text) {
    c_.blocks.push_back({Block::Kind::Heading, text, QString()});
}

void ReportPdf::field(const QString& label, const QString& value) {
    c_.blocks.push_back({Block::Kind::Field, label, value});
}

void ReportPdf::note(const QString& text) {
    c_.blocks.push_back({Block::Kind::Note, text, QString()});
}

void ReportPdf::table(std::vector<Column> columns, std::vector<QStringList> rows,
                      QStringList totals) {
    c_.tables.push_back({std::move(columns), std::move(rows), std::move(totals)});
    // A block refers to its table by index, which stays valid as tables grows.
    c_.blocks.push_back({Block::Kind::Table, QString(), QString(), c_.tables.size() - 1});
}

QByteArray ReportPdf::render() const {
    // The counting pass draws nothing; its page total goes into the "Sayfa N / M" footers of the
    // drawing pass.
    const int pages = Pass(c_, nullptr, 0).run();
    const bool landscape = c_.orientation == Orientation::Landscape;
    QByteArray pdf;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
        appendTo, &pdf, landscape ? kLongSide : kShortSide, landscape ? kShortSide : kLongSide);
    // Destroys the surface on every way out, the throws below included.
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> keep(surface,
                                                                            &cairo_surface_destroy);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE,
                                   c_.title.toUtf8().constData());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR,
                                   c_.distributor.toUtf8().constData());
    cairo_pdf_surface_set_metadata(
        surface, CAIRO_PDF_METADATA_CREATE_DATE,
        c_.printedAt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toUtf8().constData());
    {
        // The context lives in its own scope, so its status is read while it exists and it is
        // destroyed before the surface is finished.
        cairo_t* cr = cairo_create(surface);
        std::unique_ptr<cairo_t, decltype(&cairo_destroy)> keepCr(cr, &cairo_destroy);
        Pass(c_, cr, pages).run();
        if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error(std::string("cairo: ") +
                                     cairo_status_to_string(cairo_status(cr)));
    }
    // Finishing flushes the rest of the PDF through appendTo; only then is pdf complete, and any
    // write error shows in the surface's status.
    cairo_surface_finish(surface);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(std::string("cairo: ") +
                                 cairo_status_to_string(cairo_surface_status(surface)));
    return pdf;
}

}  // namespace kv::server
