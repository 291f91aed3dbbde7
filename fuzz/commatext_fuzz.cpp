// The lines of an edit's text and the comma text written from a list of lines
// (platform/CommaText.h), on any text.
//
// Checked, for the lines of the input's text: no line holds a line break, and joined with
// "\n" they give the text with every "\r\n" and "\r" read as "\n" and one break at the end
// dropped. For those lines, and for the input split at each 0x1F byte as a list of any lines:
// the comma text reads back, with the reader below, to the same list, and a line written
// without quotes holds no blank, control character, comma or double quote.
#include <QString>
#include <QStringList>
#include <cstdint>

#include "FuzzCheck.h"
#include "platform/CommaText.h"

namespace {

// An independent reader of comma text: items separated by ',', an item in double quotes with
// each inner double quote doubled. Fails the run on text the writer should not make.
QStringList readCommaText(const QString& s) {
    QStringList items;
    if (s.isEmpty())
        return items;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (true) {
        QString item;
        if (s[i] == u'"') {
            ++i;
            while (true) {
                KV_CHECK_MSG(i < n, QStringLiteral("kapanmayan tırnak: ") + s);
                if (s[i] == u'"') {
                    if (i + 1 < n && s[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += s[i++];
            }
        } else {
            const qsizetype comma = s.indexOf(u',', i);
            const qsizetype end = comma < 0 ? n : comma;
            item = s.mid(i, end - i);
            for (const QChar c : item)
                KV_CHECK_MSG(c.unicode() > u' ' && c != u'"', QStringLiteral("tırnaksız: ") + item);
            i = end;
        }
        items << item;
        if (i == n)
            break;
        KV_CHECK_MSG(s[i] == u',', s);
        ++i;
        if (i == n) {
            items << QString();
            break;
        }
    }
    return items;
}

void expectRoundTrip(const QStringList& lines) {
    const QString text = kv::platform::commaText(lines);
    KV_CHECK_MSG(readCommaText(text) == lines, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    const QStringList lines = kv::platform::textLines(text);
    KV_CHECK(lines.isEmpty() == text.isEmpty());
    for (const QString& line : lines)
        KV_CHECK(!line.contains(u'\r') && !line.contains(u'\n'));
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (plain.endsWith(u'\n'))
        plain.chop(1);
    KV_CHECK_MSG(lines.join(u'\n') == plain, lines.join(u'|'));

    expectRoundTrip(lines);
    expectRoundTrip(text.split(QChar(0x1F)));
    return 0;
}
