#include "methods/PictureMethods.h"

#include "methods/Dispatcher.h"
#include "pictures/StockPicture.h"
#include "storage/Storage.h"

namespace kv::server {

namespace {

// The text form of a picture the client decodes: two hexadecimal digits a byte.
void writeHex(Call& c, const QByteArray& bytes) {
    const QByteArray hex = bytes.toHex();
    c.result().String(hex.constData(), rapidjson::SizeType(hex.size()));
}

}  // namespace

void registerPictureMethods(Dispatcher& d) {
    // Each answers the item's picture and its size in bytes; an item without a picture (or
    // no such item) gets size 0 and no picture: no stream, an empty array or an empty text.
    d.add("ResimVer5", [](Call& c) {
        const auto pic = stockPicture(c.storage(), c.integer("stokno"));
        c.setOut("boy", qint64(pic ? pic->bytes.size() : 0));
        if (pic)
            c.resultStream(pic->bytes);
        else
            c.result().Null();
    });

    // The bytes as a JSON array of numbers from 0 to 255.
    d.add("ResimVer6", [](Call& c) {
        const auto pic = stockPicture(c.storage(), c.integer("stokno"));
        c.setOut("boy", qint64(pic ? pic->bytes.size() : 0));
        auto& w = c.result();
        w.StartArray();
        if (pic) {
            for (const char b : pic->bytes)
                w.Uint(static_cast<unsigned char>(b));
        }
        w.EndArray();
    });

    d.add("HttpResimVer", [](Call& c) {
        const auto pic = stockPicture(c.storage(), c.integer("stokno"));
        if (pic)
            c.resultStream(pic->bytes);
        else
            c.result().Null();
    });

    d.add("BuyukResimVer", [](Call& c) {
        const auto pic = stockPicture(c.storage(), c.integer("stokno"));
        c.setOut("boy", qint64(pic ? pic->bytes.size() : 0));
        writeHex(c, pic ? pic->bytes : QByteArray());
    });

    // Scaled down to fit kSmallPictureWidth × kSmallPictureHeight, as a JPEG.
    d.add("KucukResimVer", [](Call& c) {
        const auto pic = stockPicture(c.storage(), c.integer("stokno"));
        writeHex(c, pic ? fittedPicture(*pic, kSmallPictureWidth, kSmallPictureHeight).bytes
                        : QByteArray());
    });
}

}  // namespace kv::server
