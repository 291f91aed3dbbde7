/*
 * Keeps the file as a list of text lines and edits that list in place, so unrelated lines,
 * comments and their order survive. bolumBul finds a section's line range, anahtarSatiri tests one
 * line against a key, and oku, yaz and sil search only within that range. metin joins the lines
 * back together with "\n".
 */
#include "system/settings/IniDosyasi.h"

namespace kv::system::settings {

namespace {

// Spaces around the brackets and around the name are ignored, so "  [ a ] " names section "a".
bool baslikSatiri(const QString& satir, QString* ad) {
    const QString t = satir.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return false;
    *ad = t.mid(1, t.size() - 2).trimmed();
    return true;
}

bool tirnakli(const QString& s) {
    return s.size() >= 2 && s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"'));
}

}  // namespace

// The file's closing break is dropped so that metin's final "\n" does not add a blank line on
// every round trip. A trailing "\r" is cut so CRLF files read cleanly; they are written back with
// LF only.
IniDosyasi::IniDosyasi(const QByteArray& data) {
    QString text = QString::fromUtf8(data);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    satirlar_ = text.split(QLatin1Char('\n'));
    if (!satirlar_.isEmpty() && satirlar_.last().isEmpty())
        satirlar_.removeLast();  // the file's final line break
    for (QString& s : satirlar_) {
        if (s.endsWith(QLatin1Char('\r')))
            s.chop(1);
    }
}

// Only the first header whose name matches, ignoring case, counts. The range ends at the next
// header of any name, or at the end of the file. For example, with lines "[a]", "x=1", "[b]",
// bolumBul("a") gives baslik 0 and son 2.
IniDosyasi::Aralik IniDosyasi::bolumBul(const QString& bolum) const {
    Aralik a;
    QString ad;
    for (qsizetype i = 0; i < satirlar_.size(); ++i) {
        if (!baslikSatiri(satirlar_[i], &ad))
            continue;
        if (a.baslik >= 0) {
            a.son = i;
            return a;
        }
        if (ad.compare(bolum, Qt::CaseInsensitive) == 0)
            a.baslik = i;
    }
    if (a.baslik >= 0)
        a.son = satirlar_.size();
    return a;
}

// Lines beginning with ";" or "#" are comments. eq <= 0 rejects lines without "=" and lines that
// start with "=". The value is everything after the first "=".
bool IniDosyasi::anahtarSatiri(const QString& satir, const QString& anahtar, QString* deger) {
    const QString t = satir.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
        return false;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0 || t.left(eq).trimmed().compare(anahtar, Qt::CaseInsensitive) != 0)
        return false;
    if (deger) {
        QString v = t.mid(eq + 1).trimmed();
        if (tirnakli(v))
            v = v.mid(1, v.size() - 2);
        *deger = v;
    }
    return true;
}

// When a key appears twice in the section, the first line wins.
std::optional<QString> IniDosyasi::oku(const QString& bolum, const QString& anahtar) const {
    const Aralik a = bolumBul(bolum);
    if (a.baslik < 0)
        return std::nullopt;
    QString deger;
    for (qsizetype i = a.baslik + 1; i < a.son; ++i) {
        if (anahtarSatiri(satirlar_[i], anahtar, &deger))
            return deger;
    }
    return std::nullopt;
}

// Example: " a" is written as "\" a\"". A value "\"x\"" gains an outer pair, so oku strips only
// that pair and returns "\"x\"" unchanged.
void IniDosyasi::yaz(const QString& bolum, const QString& anahtar, const QString& deger) {
    QString v = deger;
    v.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    if (v != v.trimmed() || tirnakli(v))
        v = QLatin1Char('"') + v + QLatin1Char('"');
    const QString satir = anahtar + QLatin1Char('=') + v;

    Aralik a = bolumBul(bolum);
    if (a.baslik < 0) {
        if (!satirlar_.isEmpty() && !satirlar_.last().trimmed().isEmpty())
            satirlar_.append(QString());
        satirlar_.append(QLatin1Char('[') + bolum + QLatin1Char(']'));
        satirlar_.append(satir);
        return;
    }
    for (qsizetype i = a.baslik + 1; i < a.son; ++i) {
        if (anahtarSatiri(satirlar_[i], anahtar, nullptr)) {
            satirlar_[i] = satir;
            return;
        }
    }
    // After the section's last non-blank line.
    qsizetype at = a.son;
    // Stepping back past blank lines keeps the blank line that separates this section from the
    // next one.
    while (at > a.baslik + 1 && satirlar_[at - 1].trimmed().isEmpty())
        --at;
    satirlar_.insert(at, satir);
}

void IniDosyasi::sil(const QString& bolum, const QString& anahtar) {
    const Aralik a = bolumBul(bolum);
    if (a.baslik < 0)
        return;
    // Walking backwards means removeAt never shifts a line that has not been checked yet.
    for (qsizetype i = a.son - 1; i > a.baslik; --i) {
        if (anahtarSatiri(satirlar_[i], anahtar, nullptr))
            satirlar_.removeAt(i);
    }
}

QByteArray IniDosyasi::metin() const {
    QByteArray out;
    for (const QString& s : satirlar_) {
        out += s.toUtf8();
        out += '\n';
    }
    return out;
}

}  // namespace kv::system::settings
