// The .xls writer (platform/XlsWriter.h): a sheet built from the input's bytes is written to a
// file and read back with FreeXL, an independent reader.
//
// Input (libFuzzer's FuzzedDataProvider): the sheet's name, then steps: a new row, a text, a
// number, a boolean, empty cells, a column width or a new style (number formats that are not
// dates, bold or not).
//
// Checked: the writer refuses only with XlsError (a sheet name Excel does not take, too many
// columns in a row), and a refused cell loses none of the cells before it; FreeXL opens every
// file written, with the sheet's name, its size (up to the last row and column holding a
// cell) and every cell as it was given: texts with their characters (an empty text is an
// empty cell), numbers to the bit, booleans as 0 and 1.
#include <freexl.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "FuzzCheck.h"
#include "platform/XlsWriter.h"

using kv::platform::XlsError;
using kv::platform::XlsWriter;

namespace {

struct Cell {
    int type = FREEXL_CELL_NULL;
    QString text;
    double number = 0;
    std::int64_t integer = 0;
    bool operator==(const Cell& o) const {
        return type == o.type && text == o.text && integer == o.integer &&
               std::memcmp(&number, &o.number, sizeof number) == 0;
    }
};

QString show(const Cell& c) {
    return QStringLiteral("{%1 \"%2\" %3 %4}")
        .arg(c.type)
        .arg(c.text.left(40))
        .arg(c.number, 0, 'g', 17)
        .arg(c.integer);
}

Cell readCell(const void* handle, unsigned row, unsigned col) {
    FreeXL_CellValue v;
    KV_CHECK(freexl_get_cell_value(handle, row, (unsigned short)col, &v) == FREEXL_OK);
    Cell c;
    c.type = v.type == FREEXL_CELL_TEXT ? FREEXL_CELL_SST_TEXT : v.type;
    switch (v.type) {
        case FREEXL_CELL_INT:
            c.integer = v.value.int_value;
            break;
        case FREEXL_CELL_DOUBLE:
            c.number = v.value.double_value;
            break;
        case FREEXL_CELL_NULL:
            break;
        default:
            c.text = QString::fromUtf8(v.value.text_value);
    }
    return c;
}

const QString& filePath() {
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("sayfa.xls"));
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    QString sheetName = QString::fromUtf8(in.ConsumeRandomLengthString(40));
    std::optional<XlsWriter> w;
    try {
        w.emplace(sheetName);
    } catch (const XlsError& e) {
        KV_CHECK(!e.message().isEmpty());
        sheetName = QStringLiteral("Sayfa1");
        w.emplace(sheetName);
    }

    static const QString kFormats[] = {QString(), QStringLiteral("#,##0.00"), QStringLiteral("0"),
                                       QStringLiteral("0.00 \"TL\"")};
    std::vector<int> styles{0};
    std::vector<std::vector<Cell>> expected;
    int column = 0;
    const auto take = [&](const Cell& c) {
        if (expected.empty())
            expected.emplace_back();
        auto& row = expected.back();
        row.resize(std::size_t(column) + 1);
        row[std::size_t(column)] = c;
        ++column;
    };
    try {
        for (int step = 0; step < 2000 && in.remaining_bytes() > 0; ++step) {
            const int style = styles[in.ConsumeIntegralInRange<std::size_t>(0, styles.size() - 1)];
            switch (in.ConsumeIntegralInRange(0, 6)) {
                case 0:
                    w->newRow();
                    expected.emplace_back();
                    column = 0;
                    break;
                case 1: {
                    QString text = QString::fromUtf8(in.ConsumeRandomLengthString(80));
                    text.remove(QChar(0));  // FreeXL hands texts out NUL-terminated
                    w->addText(text, style);
                    Cell c;
                    if (!text.isEmpty()) {
                        c.type = FREEXL_CELL_SST_TEXT;
                        c.text = text;
                    }
                    take(c);
                    break;
                }
                case 2: {
                    double v = in.ConsumeFloatingPoint<double>();
                    if (!std::isfinite(v))
                        v = 0;
                    w->addNumber(v, style);
                    Cell c;
                    c.type = FREEXL_CELL_DOUBLE;
                    c.number = v;
                    take(c);
                    break;
                }
                case 3: {
                    const bool b = in.ConsumeBool();
                    w->addBool(b, style);
                    Cell c;
                    c.type = FREEXL_CELL_INT;
                    c.integer = b ? 1 : 0;
                    take(c);
                    break;
                }
                case 4: {
                    const int n = in.ConsumeIntegralInRange(1, 40);
                    for (int i = 0; i < n; ++i) {
                        w->addEmpty();
                        take(Cell{});
                    }
                    break;
                }
                case 5:
                    w->setColumnWidth(in.ConsumeIntegralInRange(-1, 300),
                                      in.ConsumeFloatingPoint<double>());
                    break;
                case 6:
                    styles.push_back(
                        w->addStyle(kFormats[in.ConsumeIntegralInRange(0, 3)], in.ConsumeBool()));
                    break;
            }
        }
    } catch (const XlsError& e) {
        KV_CHECK(!e.message().isEmpty());
        KV_CHECK(column >= XlsWriter::kMaxColumns);  // the only limit these steps can reach
    }

    w->save(filePath());
    const void* handle = nullptr;
    KV_CHECK(freexl_open(QFile::encodeName(filePath()).constData(), &handle) == FREEXL_OK);
    KV_CHECK(freexl_select_active_worksheet(handle, 0) == FREEXL_OK);
    const char* name = nullptr;
    KV_CHECK(freexl_get_worksheet_name(handle, 0, &name) == FREEXL_OK);
    KV_CHECK_MSG(QString::fromUtf8(name) == sheetName, QString::fromUtf8(name));

    // The sheet's size: rows up to the last holding a cell, columns up to the last cell.
    for (auto& row : expected) {
        while (!row.empty() && row.back().type == FREEXL_CELL_NULL)
            row.pop_back();
    }
    while (!expected.empty() && expected.back().empty())
        expected.pop_back();
    std::size_t width = 0;
    for (const auto& row : expected)
        width = std::max(width, row.size());
    unsigned rows = 0;
    unsigned short columns = 0;
    KV_CHECK(freexl_worksheet_dimensions(handle, &rows, &columns) == FREEXL_OK);
    KV_CHECK_MSG(rows == expected.size() && columns == width,
                 QStringLiteral("%1x%2, beklenen %3x%4")
                     .arg(rows)
                     .arg(columns)
                     .arg(expected.size())
                     .arg(width));
    for (unsigned r = 0; r < rows; ++r) {
        for (unsigned c = 0; c < width; ++c) {
            const Cell want = c < expected[r].size() ? expected[r][c] : Cell{};
            const Cell got = readCell(handle, r, c);
            KV_CHECK_MSG(got == want, QStringLiteral("%1. satır %2. sütun: %3, beklenen %4")
                                          .arg(r)
                                          .arg(c)
                                          .arg(show(got), show(want)));
        }
    }
    freexl_close(handle);
    return 0;
}
