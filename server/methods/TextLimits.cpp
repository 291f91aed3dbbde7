/*
 * Refuses a text that holds a NUL or has more characters than maxChars, with a RequestError whose
 * message names the text through `what`.
 */
#include "methods/TextLimits.h"

#include <QList>

#include "methods/MethodErrors.h"

namespace kv::server {

void requireStorableText(const QString& text, const QString& what, int maxChars) {
    if (text.contains(QChar(u'\0')))
        throw RequestError(QStringLiteral("%1 geçersiz bir karakter (NUL) içeriyor").arg(what));
    // Counts code points, so a character that QString stores as a surrogate pair counts once
    // toward the limit.
    const qsizetype chars = text.toUcs4().size();
    if (chars > maxChars) {
        throw RequestError(QStringLiteral("%1 en çok %2 karakter olabilir, %3 karakter geldi")
                               .arg(what)
                               .arg(maxChars)
                               .arg(chars));
    }
}

}  // namespace kv::server
