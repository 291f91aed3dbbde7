/*
 * Joins lines into one comma-separated line, quoting only where needed, and splits a text back
 * into lines at any of three break styles.
 */
#include "platform/CommaText.h"

#include <QRegularExpression>

namespace kv::platform {

namespace {

bool needsQuotes(const QString& line) {
    for (const QChar c : line) {
        // Anything up to U+0020 covers the blank and every control character.
        if (c.unicode() <= u' ' || c == u'"' || c == u',')
            return true;
    }
    return false;
}

}  // namespace

QString commaText(const QStringList& lines) {
    // Without this, one empty line would join to the same empty text as an empty list.
    if (lines.size() == 1 && lines.front().isEmpty())
        return QStringLiteral("\"\"");
    QStringList parts;
    parts.reserve(lines.size());
    for (const QString& line : lines) {
        if (needsQuotes(line)) {
            QString quoted = line;
            quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            parts << QLatin1Char('"') + quoted + QLatin1Char('"');
        } else {
            parts << line;
        }
    }
    return parts.join(QLatin1Char(','));
}

QStringList textLines(const QString& text) {
    if (text.isEmpty())
        return {};
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(breaks);
    // Example: "a\nb\n" splits into a, b and an empty tail, and the tail is dropped.
    if (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace kv::platform
