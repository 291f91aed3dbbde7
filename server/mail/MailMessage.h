// The message a request or mail of the outbox becomes on its way to the distributor: RFC 5322
// with MIME, UTF-8 throughout (the subject and names as encoded words, the text as base64),
// listing the sender's fields under readable labels. The password a request carries is never
// written into it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "storage/Storage.h"

namespace kv::server {

// The lines of a mail's text as the mail window sends it: the lines joined with ",", a line
// with a comma, a double quote, a blank or a control character in double quotes with its
// quotes doubled, one empty line as "". nullopt when the text is not of that form (a quote
// left open, text after a closing quote, a quote inside an unquoted line).
std::optional<QStringList> commaTextLines(const QString& text);

// Whether the text is a plain mail address (local@domain.tld, ASCII, no display name).
bool isMailAddress(const QString& address);

// The text as RFC 2047 encoded words (UTF-8, base64), folded so that no line gets longer than
// 76 characters when the first starts after `used` characters of its header.
QByteArray encodedWords(const QString& text, int used);

// The whole message, lines ended by CRLF: Date (when the dealer sent it), From, To, Reply-To
// (the dealer's address, when it is one), Subject, Message-ID (the same for every attempt),
// MIME headers and the text.
QByteArray composeMail(const MailRow& mail, const QString& from, const QString& to);

// The subject of the mail, before encoding: the title as sent; for an account request also
// the company's name.
QString mailSubject(const MailRow& mail);

}  // namespace kv::server
