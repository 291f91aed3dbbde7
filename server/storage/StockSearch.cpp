/*
 * Checks and folds catalogue search text. normalizeCode and foldedWords both start from foldText.
 * searchTextProblem checks a NUL first, then the length, then the count of distinct words from
 * searchWords, and returns the first problem it finds.
 */
#include "storage/StockSearch.h"

#include <QList>
#include <QRegularExpression>

#include "platform/TurkishFold.h"

namespace kv::server {

QString foldText(const QString& s) {
    return platform::foldTurkishToLatinUpper(s);
}

QString normalizeCode(const QString& s) {
    QString out;
    for (QChar c : foldText(s)) {
        // The check runs on the folded text, so a dash, dot or slash inside a code is dropped. For
        // example, "1k0-698.151 a" becomes "1K0698151A".
        if (c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('.') ||
            c == QLatin1Char('/') || c.isSpace()) {
            continue;
        }
        out += c;
    }
    return out;
}

QStringList foldedWords(const QString& s) {
    // The pattern is built only once. Skipping empty parts means leading or trailing separators
    // yield no empty words.
    static const QRegularExpression sep(QStringLiteral("[^\\p{L}\\p{N}]+"));
    return foldText(s).split(sep, Qt::SkipEmptyParts);
}

QStringList searchWords(const QString& s) {
    QStringList words = foldedWords(s);
    words.removeDuplicates();
    return words;
}

QString searchTextProblem(const QString& text) {
    if (text.contains(QChar(u'\0')))
        return QStringLiteral("Arama metninde geçersiz bir karakter (NUL) var");
    // This counts Unicode code points, so a character stored as a surrogate pair counts once.
    const qsizetype chars = text.toUcs4().size();
    if (chars > kMaxSearchChars) {
        return QStringLiteral("Arama metni en çok %1 karakter olabilir, %2 karakter geldi")
            .arg(kMaxSearchChars)
            .arg(chars);
    }
    // Duplicates are removed before counting, so "fren fren balata" counts as two words.
    const qsizetype words = searchWords(text).size();
    if (words > kMaxSearchWords) {
        return QStringLiteral("Arama metni en çok %1 farklı kelime içerebilir, %2 kelime geldi")
            .arg(kMaxSearchWords)
            .arg(words);
    }
    return QString();
}

}  // namespace kv::server
