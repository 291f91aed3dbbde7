/*
 * Small reads over MemTable: whether a table is open and has rows, whether any row is ticked in
 * its SEC column, a field looked up by name as a number or as its shown text, and a money display
 * format for Double columns. SeciliVar moves the table's cursor as it walks.
 */
#include "common/Tablolar.h"

#include <QLocale>

#include "platform/NumberFormat.h"

namespace kv::common {

bool TabloDolu(const platform::MemTable& tablo) {
    return tablo.isActive() && tablo.rowCount() > 0;
}

bool SeciliVar(platform::MemTable& tablo) {
    if (!TabloDolu(tablo))
        return false;
    const int sec = tablo.columnIndex(u"SEC");
    if (sec < 0)
        return false;
    tablo.first();
    while (!tablo.eof()) {
        // A null SEC cell is skipped before toInt, so it never counts as ticked.
        if (!tablo.isNull(tablo.recNo(), sec) && tablo.toInt(tablo.recNo(), sec) == 1)
            return true;
        tablo.next();
    }
    return false;
}

void ParaBicimi(platform::MemTable& tablo) {
    for (int c = 0; c < tablo.columnCount(); ++c) {
        if (tablo.columnType(c) == platform::FieldType::Double) {
            tablo.setDisplayFormat(c, QString::fromLatin1(kParaBicimi));
        }
    }
}

double AlanSayi(const platform::MemTable& tablo, int row, QStringView alan) {
    const int c = tablo.columnIndex(alan);
    return c < 0 || tablo.isNull(row, c) ? 0.0 : tablo.toDouble(row, c);
}

QString AlanYazi(const platform::MemTable& tablo, int row, QStringView alan) {
    const int c = tablo.columnIndex(alan);
    return c < 0 ? QString() : tablo.displayText(row, c);
}

}  // namespace kv::common
