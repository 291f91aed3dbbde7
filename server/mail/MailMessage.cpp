/*
 * Builds the bytes of an outbox mail. composeMail writes the headers: Date, From, To, an optional
 * Reply-To from the sender's own address, the encoded Subject, and a Message-ID made from the
 * row's id and key. It then adds a base64 UTF-8 body that bodyText lays out according to the row's
 * kind. Every caller-supplied field passes through oneLine before it reaches a header or a body
 * line, and header text goes out as RFC 2047 encoded words. commaTextLines splits the message text
 * into its lines; isMailAddress decides whether the sender's address may become Reply-To.
 */
#include "mail/MailMessage.h"

#include <QDateTime>

namespace kv::server {

namespace {

// Control characters (and the Unicode line and paragraph separators) become blanks: a field
// may not break a line of the message or of a header.
QString oneLine(const QString& text, bool keepTabs = false) {
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        // This covers C0 controls, DEL and the C1 range, plus U+2028 and U+2029; a tab survives
        // only when keepTabs is asked for, as it is for message lines.
        const bool control = u < 0x20 || (u >= 0x7f && u < 0xa0) || u == 0x2028 || u == 0x2029;
        out += control && !(keepTabs && u == u'\t') ? QChar(u' ') : ch;
    }
    return out;
}

bool isAtext(char16_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // These are the characters RFC 5322 allows in an unquoted local part besides letters and
    // digits.
    return QStringView(u"!#$%&'*+-/=?^_`{|}~").contains(QChar(c));
}

// The base64 text in lines of 76 characters, each ended by CRLF.
QByteArray base64Lines(const QByteArray& data) {
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    // A base64 text of 100 characters gives lines of 76 and 24, each followed by CRLF; an empty
    // text gives nothing.
    for (qsizetype i = 0; i < b64.size(); i += 76) {
        out += b64.mid(i, 76);
        out += "\r\n";
    }
    return out;
}

// The fields of a request or mail under their labels, in the order a reader wants them; the
// password (sifre) and the text (konu) are not among them.
const std::pair<const char*, const char*> kLabels[] = {
    {"firmaadi", "Firma"},
    {"adres1", "Adres"},
    {"adres2", "Adres 2"},
    {"ilce", "İlçe"},
    {"sehir", "Şehir"},
    {"telefon", "Telefon"},
    {"fax", "Faks"},
    {"vd", "Vergi Dairesi"},
    {"vn", "Vergi No"},
    {"yetkili", "Yetkili"},
    {"kullaniciadi", "Kullanıcı Adı"},
    {"mail", "E-posta"},
    {"kargoambar", "Kargo / Ambar"},
};

// The first field with that name wins; a missing field gives an empty text, so bodyText skips its
// label.
QString fieldOf(const MailRow& m, const char* name) {
    for (const auto& [k, v] : m.alanlar) {
        if (k == QLatin1String(name))
            return v;
    }
    return {};
}

QString dayAndTime(const QString& iso) {
    const QDateTime t = QDateTime::fromString(iso, Qt::ISODate);
    // A time that does not parse is shown as it was stored.
    return t.isValid() ? t.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) : iso;
}

QString bodyText(const MailRow& m) {
    QStringList out;
    // The kind picks the heading and the closing part: an account request, a password reminder, or
    // any other mail with its message text.
    const bool request = m.tur == QLatin1String("istek");
    const bool password = m.tur == QLatin1String("sifre");
    const QString title = oneLine(m.baslik).trimmed();
    if (password) {
        out << QStringLiteral("Şifre hatırlatma isteği");
        out << QStringLiteral(
            "Bir kullanıcı şifresini unuttuğunu bildirdi. Yeni şifreyi "
            "set-password komutuyla verip kullanıcıya iletin.");
    } else if (request) {
        out << (title.isEmpty() ? QStringLiteral("Hesap isteği") : title);
        out << QStringLiteral("Bir bayiden B2B hesap isteği geldi.");
    } else {
        out << QStringLiteral("Bayiden gelen posta");
        out << QStringLiteral("Konu: %1")
                   .arg(title.isEmpty() ? QStringLiteral("(konusuz)") : title);
    }
    out << QString();
    out << QStringLiteral("Gönderen");
    for (const auto& [name, label] : kLabels) {
        const QString value = oneLine(fieldOf(m, name)).trimmed();
        if (!value.isEmpty())
            out << QStringLiteral("%1: %2").arg(QString::fromUtf8(label), value);
    }
    // The signed-in sender is listed only when the row names one (gonderen > 0).
    if (m.gonderen > 0) {
        QString who = m.gonderenAdi;
        if (!m.gonderenCariKod.isEmpty() || !m.gonderenCariAdi.isEmpty())
            who += QStringLiteral(" (cari %1 %2)").arg(m.gonderenCariKod, m.gonderenCariAdi);
        out << QStringLiteral("Oturum açmış kullanıcı: %1").arg(oneLine(who).trimmed());
    }
    out << QStringLiteral("Bilgisayar Kimliği: %1").arg(oneLine(m.kimlik).trimmed());
    out << QStringLiteral("Gönderilme Zamanı: %1").arg(dayAndTime(m.zaman));
    if (password) {
        out << QString();
        out << QStringLiteral("Kayıtlı şifre saklanmadığı için postaya yazılamaz.");
    } else if (request) {
        out << QString();
        out << QStringLiteral("İstenen şifre güvenlik nedeniyle postaya yazılmaz.");
    } else {
        out << QString();
        out << QStringLiteral("Mesaj:");
        const QString text = fieldOf(m, "konu");
        // When the text splits into lines, each line is written with its tabs kept, and an empty
        // text gives an empty list shown as "(boş)". Otherwise the raw text is written on one line
        // under a notice.
        if (const auto lines = commaTextLines(text)) {
            if (lines->isEmpty())
                out << QStringLiteral("(boş)");
            for (const QString& line : *lines)
                out << oneLine(line, true);
        } else {
            out << QStringLiteral("(Metin satırlarına ayrılamadı; gönderildiği gibi:)");
            out << oneLine(text, true);
        }
    }
    // Lines are joined and ended with CRLF before the body is base64-encoded.
    return out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QByteArray addressOnly(const QString& a) {
    return "<" + a.toLatin1() + ">";
}

// An address without '@' gives localhost; otherwise the domain is everything after the last '@'.
QString domainOf(const QString& address) {
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    return at < 0 ? QStringLiteral("localhost") : address.mid(at + 1);
}

}  // namespace

// Each line is either bare text up to the next comma, with no quote in it, or a quoted text in
// which "" stands for one quote and commas are kept. For example, a,"b,""c""",d gives a, then
// b,"c", then d. An empty text gives an empty list. An unclosed quote, text after a closing quote,
// or a quote in bare text gives nullopt.
std::optional<QStringList> commaTextLines(const QString& text) {
    QStringList lines;
    const qsizetype n = text.size();
    if (n == 0)
        return lines;
    qsizetype i = 0;
    for (;;) {
        QString line;
        if (text[i] == QLatin1Char('"')) {
            ++i;
            for (;;) {
                if (i >= n)
                    return std::nullopt;  // the quote is never closed
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        line += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                line += text[i++];
            }
            if (i < n && text[i] != QLatin1Char(','))
                return std::nullopt;  // text after the closing quote
        } else {
            qsizetype end = text.indexOf(QLatin1Char(','), i);
            if (end < 0)
                end = n;
            line = text.mid(i, end - i);
            if (line.contains(QLatin1Char('"')))
                return std::nullopt;
            i = end;
        }
        lines << line;
        if (i >= n)
            break;
        ++i;  // the comma
        if (i == n) {
            lines << QString();  // a comma at the end: the last line is empty
            break;
        }
    }
    return lines;
}

// A dot-atom check: at most 254 characters in all, and a local part of 1 to 64 atext characters
// with single dots, none at either end. The domain needs at least two labels of 1 to 63 ASCII
// letters, digits or hyphens, none starting or ending with a hyphen. Quoted local parts and
// non-ASCII domains are refused.
bool isMailAddress(const QString& address) {
    if (address.size() > 254)
        return false;
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    if (at <= 0 || at > 64)
        return false;
    const QStringView local = QStringView(address).left(at);
    const QStringView domain = QStringView(address).mid(at + 1);
    if (local.startsWith(u'.') || local.endsWith(u'.') || local.contains(u".."))
        return false;
    for (const QChar c : local) {
        if (c != u'.' && !isAtext(c.unicode()))
            return false;
    }
    const auto labels = domain.split(u'.');
    if (labels.size() < 2)
        return false;
    for (const QStringView label : labels) {
        if (label.isEmpty() || label.size() > 63 || label.startsWith(u'-') || label.endsWith(u'-'))
            return false;
        for (const QChar c : label) {
            const char16_t u = c.unicode();
            if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                  u == '-'))
                return false;
        }
    }
    return true;
}

QByteArray encodedWords(const QString& text, int used) {
    // 36 bytes of UTF-8 make 48 of base64 and a word of 60 characters; a character's bytes
    // are never split between two words.
    constexpr qsizetype kChunk = 36;
    QList<QByteArray> chunks;
    QByteArray chunk;
    const QList<uint> points = text.toUcs4();
    for (const uint cp : points) {
        const QByteArray bytes =
            QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1).toUtf8();
        if (chunk.size() + bytes.size() > kChunk) {
            chunks << chunk;
            chunk.clear();
        }
        chunk += bytes;
    }
    // An empty text still gives one word with no bytes in it, so the header always has a value.
    if (!chunk.isEmpty() || chunks.isEmpty())
        chunks << chunk;
    QByteArray out;
    int lineLength = used;
    for (qsizetype k = 0; k < chunks.size(); ++k) {
        const QByteArray word = "=?UTF-8?B?" + chunks[k].toBase64() + "?=";
        if (k > 0) {
            if (lineLength + 1 + word.size() > 76) {
                out += "\r\n";
                lineLength = 0;
            }
            out += ' ';
            ++lineLength;
        }
        out += word;
        lineLength += int(word.size());
    }
    return out;
}

// For an account request the firm name is appended: title "T" with firm "F" gives "T - F". A
// missing title gives just the firm, and when both are empty the text "(konusuz)" is used.
QString mailSubject(const MailRow& m) {
    QString subject = oneLine(m.baslik).simplified();
    if (m.tur == QLatin1String("istek")) {
        const QString firm = oneLine(fieldOf(m, "firmaadi")).simplified();
        if (!firm.isEmpty())
            subject = subject.isEmpty() ? firm : subject + QStringLiteral(" - ") + firm;
    }
    return subject.isEmpty() ? QStringLiteral("(konusuz)") : subject;
}

QByteArray composeMail(const MailRow& m, const QString& from, const QString& to) {
    QDateTime sent = QDateTime::fromString(m.zaman, Qt::ISODate);
    // A stored time that does not parse is replaced by the current time.
    if (!sent.isValid())
        sent = QDateTime::currentDateTime();
    QByteArray out;
    out += "Date: " + sent.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    out += "From: " + addressOnly(from) + "\r\n";
    out += "To: " + addressOnly(to) + "\r\n";
    const QString replyTo = fieldOf(m, "mail").trimmed();
    // Reply-To is written only when the caller's address passes isMailAddress. The firm name, when
    // present, becomes its encoded display name, folded onto a continuation line before the
    // address.
    if (isMailAddress(replyTo)) {
        const QString firm = oneLine(fieldOf(m, "firmaadi")).simplified();
        out += "Reply-To: ";
        if (!firm.isEmpty())
            out += encodedWords(firm, 10) + "\r\n ";
        out += addressOnly(replyTo) + "\r\n";
    }
    out += "Subject: " + encodedWords(mailSubject(m), 9) + "\r\n";
    // The id and key come from the row, so every attempt for the same row carries the same
    // Message-ID.
    out += "Message-ID: <kaveltrim." + QByteArray::number(m.id) + "." + m.anahtar.toLatin1() + "@" +
           domainOf(from).toLatin1() + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "\r\n";
    // The body goes out as base64 in lines of 76 characters, so no caller byte reaches the SMTP
    // stream unencoded.
    out += base64Lines(bodyText(m).toUtf8());
    return out;
}

}  // namespace kv::server
