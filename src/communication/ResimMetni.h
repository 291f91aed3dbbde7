// Pictures that travel as text: the bytes of the picture file as hexadecimal digits, two per
// byte, first byte first, in either case.
#pragma once

#include <QByteArray>
#include <QString>

namespace kv::communication {

// The bytes of a picture text. A single digit left at the end gives one byte of that digit's
// value ("41424" gives 41 42 04); the decoding ends at the first character that is not a
// hexadecimal digit. An empty text gives no bytes (no picture).
QByteArray ResimCoz(const QString& metin);

}  // namespace kv::communication
