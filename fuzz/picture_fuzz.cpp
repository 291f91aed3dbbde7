// The pictures that travel as hexadecimal text (communication/ResimMetni.h), as the catalogue's
// picture methods answer them, on any text.
//
// Checked: the bytes are those of the text's leading run of hexadecimal digits as Qt's own
// hex reader gives them, taken in pairs, with a single digit left at the very end of the text
// as one byte of its value; and the input's bytes, written as hex in either case, read back
// as they were.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "FuzzCheck.h"
#include "communication/ResimMetni.h"

using kv::communication::ResimCoz;

namespace {

bool hexDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

QString show(const QByteArray& b) {
    return QString::fromLatin1(b.toHex(' ').left(120));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(size));

    for (const QString& text : {QString::fromUtf8(raw), QString::fromLatin1(raw)}) {
        const QByteArray bytes = ResimCoz(text);
        qsizetype run = 0;
        while (run < text.size() && hexDigit(text[run]))
            ++run;
        QByteArray expected = QByteArray::fromHex(text.left(run & ~qsizetype(1)).toLatin1());
        if (run == text.size() && run % 2 == 1)
            expected.append(char(QByteArray::fromHex("0" + text.right(1).toLatin1())[0]));
        KV_CHECK_MSG(bytes == expected, show(bytes) + QStringLiteral(" / ") + show(expected));
    }

    KV_CHECK(ResimCoz(QString::fromLatin1(raw.toHex())) == raw);
    KV_CHECK(ResimCoz(QString::fromLatin1(raw.toHex().toUpper())) == raw);
    return 0;
}
