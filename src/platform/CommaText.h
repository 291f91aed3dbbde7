// A list of lines as one line of comma-separated text, and the lines of an edit's text.
#pragma once

#include <QString>
#include <QStringList>

namespace kv::platform {

// The lines joined with ",". A line holding a comma, a double quote, a blank or a control
// character is written inside double quotes with each of its double quotes doubled; other
// lines as they are. A list of one empty line gives "" (two double quotes); an empty list
// gives an empty text.
QString commaText(const QStringList& lines);

// The lines of a multi-line text: split at line breaks ("\r\n", "\n" or "\r"); a break at the
// very end starts no further line, and an empty text has no lines.
QStringList textLines(const QString& text);

}  // namespace kv::platform
