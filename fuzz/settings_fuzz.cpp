// The settings file (system/settings/IniDosyasi.h) read from any bytes, then one value
// written into it.
//
// Input (libFuzzer's FuzzedDataProvider): a section, a key and a value to write, a second
// section and key to watch, and the rest as the file. Section and key names are kept to
// letters, digits and '_', as the program's own names are.
//
// Checked: what reads from the file reads the same from the text it writes; the value written
// reads back as it was given (line breaks dropped), also from the file written after it; the
// write changes one line or adds lines, and keeps every other line as it was; the watched
// key of another section, or another key, reads as before.
#include <fuzzer/FuzzedDataProvider.h>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "FuzzCheck.h"
#include "system/settings/IniDosyasi.h"

using kv::system::settings::IniDosyasi;

namespace {

QString name(FuzzedDataProvider& in) {
    const QString raw = QString::fromUtf8(in.ConsumeRandomLengthString(24));
    QString n;
    for (const QChar c : raw) {
        if (c.isLetterOrNumber() || c == u'_')
            n += c;
    }
    return n.isEmpty() ? QStringLiteral("Ayarlar") : n;
}

QStringList lines(const IniDosyasi& f) {
    QStringList l = QString::fromUtf8(f.metin()).split(QLatin1Char('\n'));
    KV_CHECK(!l.isEmpty() && l.last().isEmpty());  // every line ends with a break
    l.removeLast();
    return l;
}

QString show(const std::optional<QString>& v) {
    return v ? QLatin1Char('[') + *v + QLatin1Char(']') : QStringLiteral("(yok)");
}

// `after` is `before` with one line changed, or one line inserted, or a new section of one
// key (after an empty line) at the end.
void expectOneLineChanged(const QStringList& before, const QStringList& after,
                          const QString& section) {
    const qsizetype b = before.size(), a = after.size();
    if (a == b) {
        qsizetype changed = 0;
        for (qsizetype i = 0; i < b; ++i)
            changed += before[i] != after[i];
        KV_CHECK(changed <= 1);
    } else if (a == b + 1) {
        qsizetype i = 0;
        while (i < b && before[i] == after[i])
            ++i;
        QStringList rest = after;
        rest.removeAt(i);
        KV_CHECK(rest == before);
    } else {
        KV_CHECK_MSG(a == b + 2 || a == b + 3, QString::number(a - b));
        KV_CHECK(after.mid(0, b) == before);
        KV_CHECK(after[a - 2] == QLatin1Char('[') + section + QLatin1Char(']'));
        KV_CHECK(a == b + 2 || after[b].isEmpty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const QString section = name(in);
    const QString key = name(in);
    const QString value = QString::fromUtf8(in.ConsumeRandomLengthString(64));
    const QString otherSection = name(in);
    const QString otherKey = name(in);
    const std::string file = in.ConsumeRemainingBytesAsString();

    IniDosyasi f(QByteArray(file.data(), qsizetype(file.size())));
    const IniDosyasi reread(f.metin());
    for (const auto& [s, k] : {std::pair{section, key}, std::pair{otherSection, otherKey}})
        KV_CHECK_MSG(f.oku(s, k) == reread.oku(s, k), show(f.oku(s, k)) + show(reread.oku(s, k)));

    const QStringList before = lines(f);
    const std::optional<QString> watched = f.oku(otherSection, otherKey);
    f.yaz(section, key, value);

    QString expected = value;
    expected.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    KV_CHECK_MSG(f.oku(section, key) == expected, show(f.oku(section, key)) + show(expected));
    const IniDosyasi written(f.metin());
    KV_CHECK_MSG(written.oku(section, key) == expected,
                 show(written.oku(section, key)) + show(expected));
    expectOneLineChanged(before, lines(f), section);

    const bool same = section.compare(otherSection, Qt::CaseInsensitive) == 0 &&
                      key.compare(otherKey, Qt::CaseInsensitive) == 0;
    if (!same) {
        KV_CHECK_MSG(f.oku(otherSection, otherKey) == watched,
                     show(f.oku(otherSection, otherKey)) + show(watched));
        KV_CHECK(written.oku(otherSection, otherKey) == watched);
    }
    return 0;
}
