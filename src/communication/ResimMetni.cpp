/*
 * Decodes a picture text of hexadecimal digits into the picture's bytes, two digits per byte, with
 * a small helper that reads one digit.
 */
#include "communication/ResimMetni.h"

namespace kv::communication {

namespace {

int hane(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

}  // namespace

QByteArray ResimCoz(const QString& metin) {
    QByteArray bytes;
    bytes.reserve(metin.size() / 2 + 1);
    for (qsizetype i = 0; i < metin.size(); i += 2) {
        const int ust = hane(metin[i]);
        if (ust < 0)
            break;
        if (i + 1 == metin.size()) {
            bytes.append(char(ust));
            break;
        }
        const int alt = hane(metin[i + 1]);
        if (alt < 0)
            break;
        // The first digit fills the high four bits, so "4" then "1" give 4 << 4 | 1 = 65.
        bytes.append(char(ust << 4 | alt));
    }
    return bytes;
}

}  // namespace kv::communication
