// A table's named columns as text, for comparing what two answers or windows hold.
#pragma once

#include <gtest/gtest.h>
#include <QStringList>

#include "platform/MemTable.h"

namespace kv::test {

// The named columns of every row, "|" between columns and "\n" between rows; a column the
// table lacks fails the test (and reads as empty).
inline QString tableRows(const platform::MemTable& t, const QStringList& fields) {
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r) {
        QStringList cells;
        for (const QString& f : fields) {
            const int c = t.columnIndex(f);
            if (c < 0)
                ADD_FAILURE() << "no column " << f.toStdString();
            cells << (c < 0 ? QString() : t.toText(r, c));
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char('\n'));
}

}  // namespace kv::test
