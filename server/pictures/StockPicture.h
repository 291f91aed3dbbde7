// Pictures of the demo catalogue's items, drawn on request: a part silhouette of the item's
// group on a studio background, the same picture every time for the same item. Even stock
// numbers are served as JPEG, odd ones as PNG.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace kv::server {

struct Picture {
    QByteArray bytes;
    QByteArray contentType;
};

class Storage;

Picture drawStockPicture(qint64 stokno, const QString& group);

// The picture of an item that has one, as the web host serves it; nullopt for an item without
// a picture or no such item.
std::optional<Picture> stockPicture(Storage& storage, qint64 stokno);

// The picture made smaller to fit within width × height, its proportions kept, as a JPEG; a
// picture that already fits is returned as it is. Empty bytes when they are no picture.
Picture fittedPicture(const Picture& picture, int width, int height);

}  // namespace kv::server
