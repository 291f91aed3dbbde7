/*
 * Draws an item's picture on a 400×300 canvas: a radial studio background, a soft shadow ellipse,
 * and a part shape chosen by the group's leading word, tinted with a hue worked out from the stock
 * number. The image is encoded into a Picture's bytes, and the number's parity picks the format.
 * stockPicture asks Storage for the group first and draws only when there is one. fittedPicture
 * decodes any picture's bytes and re-encodes them only when they must shrink.
 */
#include "pictures/StockPicture.h"

#include "storage/Storage.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace kv::server {

namespace {

// Matches the group by prefix, in Turkish capitals as written, so a group in any other case or
// spelling gets the gear; every shape is centred near (200,150).
void drawPart(QPainter& p, const QString& group, const QColor& metal) {
    p.setPen(QPen(metal.darker(160), 4));
    p.setBrush(metal);
    if (group.startsWith(QStringLiteral("FREN"))) {
        p.drawEllipse(QPointF(200, 150), 110, 110);
        p.setBrush(metal.darker(130));
        p.drawEllipse(QPointF(200, 150), 45, 45);
        // Five white holes 72 degrees apart, 28 points from the centre; save and restore undo each
        // hole's rotation.
        for (int i = 0; i < 5; ++i) {
            p.save();
            p.translate(200, 150);
            p.rotate(72 * i);
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(0, -28), 6, 6);
            p.restore();
        }
    } else if (group.startsWith(QStringLiteral("SÜSPANSİYON"))) {
        p.drawRoundedRect(QRectF(175, 40, 50, 150), 10, 10);
        p.setBrush(metal.lighter(130));
        p.drawRect(QRectF(190, 190, 20, 70));
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < 6; ++i)
            p.drawEllipse(QRectF(150, 60 + i * 22, 100, 24));
    } else if (group.startsWith(QStringLiteral("FİLTRE"))) {
        p.drawRoundedRect(QRectF(130, 60, 140, 180), 18, 18);
        p.setPen(QPen(metal.darker(200), 2));
        for (int x = 140; x < 265; x += 10)
            p.drawLine(x, 75, x, 225);
    } else if (group.startsWith(QStringLiteral("ELEKTRİK"))) {
        p.drawEllipse(QPointF(200, 150), 95, 95);
        p.setBrush(QColor(0xd4, 0xaf, 0x37));
        QPainterPath bolt;
        bolt.moveTo(210, 80);
        bolt.lineTo(170, 160);
        bolt.lineTo(200, 160);
        bolt.lineTo(185, 225);
        bolt.lineTo(235, 135);
        bolt.lineTo(205, 135);
        bolt.closeSubpath();
        p.drawPath(bolt);
    } else {
        // A gear for the other groups.
        p.save();
        p.translate(200, 150);
        // Each rotate adds to the one before on the translated painter, so the twelve teeth sit 30
        // degrees apart; the outer restore returns the painter unchanged.
        for (int i = 0; i < 12; ++i) {
            p.rotate(30);
            p.drawRect(QRectF(-12, -120, 24, 30));
        }
        p.drawEllipse(QPointF(0, 0), 95, 95);
        p.setBrush(metal.darker(140));
        p.drawEllipse(QPointF(0, 0), 35, 35);
        p.restore();
    }
}

}  // namespace

Picture drawStockPicture(qint64 stokno, const QString& group) {
    QImage img(400, 300, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient bg(200, 120, 260);
    bg.setColorAt(0, QColor(0xfb, 0xfa, 0xf7));
    bg.setColorAt(1, QColor(0xd9, 0xd4, 0xc7));
    p.fillRect(img.rect(), bg);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(QPointF(200, 275), 130, 14);
    // For a positive number, multiplying by 37 spreads neighbouring items over the colour wheel:
    // stock 10 gives hue 10 (370 mod 360) and stock 11 gives hue 47.
    const int hue = int((stokno * 37) % 360);
    drawPart(p, group, QColor::fromHsv(hue, 40, 185));
    p.end();

    Picture out;
    // The buffer writes straight into the returned Picture's bytes.
    QBuffer buf(&out.bytes);
    buf.open(QIODevice::WriteOnly);
    if (stokno % 2 == 0) {
        img.save(&buf, "JPEG", 85);
        out.contentType = "image/jpeg";
    } else {
        img.save(&buf, "PNG");
        out.contentType = "image/png";
    }
    return out;
}

std::optional<Picture> stockPicture(Storage& storage, qint64 stokno) {
    const std::optional<QString> group = storage.pictureGroup(stokno);
    if (!group)
        return std::nullopt;
    return drawStockPicture(stokno, *group);
}

Picture fittedPicture(const Picture& picture, int width, int height) {
    QImage img;
    // Bytes that do not decode give an empty Picture with no content type.
    if (!img.loadFromData(picture.bytes))
        return {};
    // Both sides must fit. In a 400×400 box a 300×500 picture is scaled by 0.8 to 240×400, while a
    // 300×300 one is returned as it came, with its own type.
    if (img.width() <= width && img.height() <= height)
        return picture;
    // Converting to RGB32 drops any alpha channel before the JPEG encoding.
    const QImage small = img.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32);
    Picture out;
    QBuffer buf(&out.bytes);
    buf.open(QIODevice::WriteOnly);
    small.save(&buf, "JPEG", 85);
    out.contentType = "image/jpeg";
    return out;
}

}  // namespace kv::server
