/*
 * Scrolls a single line of HTML items from right to left across the widget. rebuild lays the items
 * out once in a text document and measures its width. The timer moves offset_ left on each step
 * and paints the document at that offset. When the line has fully left on the left edge, it starts
 * again at the right edge. The timer runs only while the marquee is started, has items and is
 * visible; every state change goes through updateTimer.
 */
#include "platform/widgets/Marquee.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPainter>
#include <QTextDocument>

namespace kv::platform {

Marquee::Marquee(QWidget* parent) : QWidget(parent), doc_(std::make_unique<QTextDocument>()) {
    doc_->setDocumentMargin(0);
    // Default speed: one step every 30 ms; setSpeed can change it later.
    timer_.setInterval(30);
    connect(&timer_, &QTimer::timeout, this, &Marquee::step);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

Marquee::~Marquee() = default;

void Marquee::start() {
    running_ = true;
    updateTimer();
}

void Marquee::stop() {
    running_ = false;
    updateTimer();
}

void Marquee::clearItems() {
    items_.clear();
    rebuild();
}

void Marquee::addHtmlItem(const QString& html) {
    items_ << html;
    rebuild();
}

void Marquee::setItemSpacing(int px) {
    // Negative spacing is clamped to zero.
    spacing_ = qMax(0, px);
    rebuild();
}

void Marquee::setSpeed(int pixelsPerStep, int intervalMs) {
    // At least one pixel per step and a 5 ms interval, so the text always moves and the timer
    // cannot spin.
    stepPx_ = qMax(1, pixelsPerStep);
    timer_.setInterval(qMax(5, intervalMs));
}

void Marquee::rebuild() {
    // The items side by side on one line, in the widget's font and text colour.
    QString html;
    for (const QString& item : items_) {
        if (!html.isEmpty())
            html += QStringLiteral("<span style=\"white-space:pre\">%1</span>")
                        .arg(QString(qMax(1, spacing_ / 4), QLatin1Char(' ')));
        html += item;
    }
    doc_->setDefaultFont(font());
    doc_->setDefaultStyleSheet(
        QStringLiteral("body { color: %1; }").arg(palette().color(QPalette::WindowText).name()));
    // nobr and an unbounded text width keep everything on one line, so idealWidth is the full
    // length of the line.
    doc_->setHtml(QStringLiteral("<body><nobr>") + html + QStringLiteral("</nobr></body>"));
    doc_->setTextWidth(-1);
    textWidth_ = int(doc_->idealWidth());
    // Every rebuild restarts the scroll from the right edge.
    offset_ = width();
    updateTimer();
    update();
}

void Marquee::updateTimer() {
    if (running_ && !items_.isEmpty() && isVisible()) {
        if (!timer_.isActive())
            timer_.start();
    } else {
        timer_.stop();
    }
}

void Marquee::step() {
    offset_ -= stepPx_;
    // Wraps once the line and its trailing spacing are fully off the left edge. For example, with
    // a text width of 500 and a spacing of 20, the reset happens when offset_ drops below -520.
    if (offset_ + textWidth_ + spacing_ < 0)
        offset_ = width();
    update();
}

void Marquee::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    if (items_.isEmpty())
        return;
    // The line is centred vertically. A document taller than the widget gives a negative y and is
    // cut evenly at the top and bottom.
    const int y = (height() - int(doc_->size().height())) / 2;
    p.translate(offset_, y);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    doc_->documentLayout()->draw(&p, ctx);
}

void Marquee::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // After shrinking, the text must not start beyond the new right edge. Growing leaves the
    // offset as it is.
    if (offset_ > width())
        offset_ = width();
}

void Marquee::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The document copied the font and text colour at build time, so it is rebuilt when either
    // changes.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        rebuild();
}

void Marquee::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateTimer();
}

void Marquee::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    updateTimer();
}

}  // namespace kv::platform
