/*
 * CapturedTable is a TableSink that keeps a whole table in memory, so rows can be read by position
 * with conversion between text, integer and real, and replayed in part to another sink. begin must
 * come before row, and reads only after the rows are captured. mobileStockItem and
 * mobileBasketLine turn one captured row into a mobile record, each property read from the column
 * its upper-cased name or a rename map gives. writeMobileStockTable goes the other way, building
 * columns and cells from the same field list, so both stay in the same order.
 */
#include "methods/MobileRecords.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <type_traits>

namespace kv::server {

// Resets columns, kinds and rows, so the same object can capture a new table; each column's kind
// is worked out once here, not on every read.
void CapturedTable::begin(const std::vector<TableColumn>& columns) {
    columns_ = columns;
    kinds_.clear();
    for (const TableColumn& c : columns)
        kinds_.push_back(cellKind(c));
    rows_.clear();
}

void CapturedTable::row(const std::vector<Cell>& cells) {
    std::vector<Value> values(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        values[i].null = cells[i].null;
        values[i].integer = cells[i].integer;
        values[i].real = cells[i].real;
        values[i].text = std::string(cells[i].text);
    }
    rows_.push_back(std::move(values));
}

int CapturedTable::column(std::string_view name) const {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (name == columns_[i].name)
            return int(i);
    }
    return -1;
}

bool CapturedTable::isNull(int row, int col) const {
    // A column of -1 reads as null, so a column the table lacks answers empty text or 0. The row
    // is not checked and must lie in [0, rowCount()).
    return col < 0 || rows_[std::size_t(row)][std::size_t(col)].null;
}

QString CapturedTable::text(int row, int col) const {
    if (isNull(row, col))
        return {};
    const Value& v = rows_[std::size_t(row)][std::size_t(col)];
    switch (kinds_[std::size_t(col)]) {
        case CellKind::Text:
            return QString::fromStdString(v.text);
        case CellKind::Integer:
            return QString::number(v.integer);
        case CellKind::Real:
            // Seventeen significant digits keep a double exact on the way back, e.g. 0.1 reads
            // "0.10000000000000001".
            return QString::number(v.real, 'g', 17);
    }
    return {};
}

std::int64_t CapturedTable::integer(int row, int col) const {
    if (isNull(row, col))
        return 0;
    const Value& v = rows_[std::size_t(row)][std::size_t(col)];
    switch (kinds_[std::size_t(col)]) {
        case CellKind::Text:
            // Text that is not a whole number reads as 0, e.g. "12a".
            return QString::fromStdString(v.text).toLongLong();
        case CellKind::Integer:
            return v.integer;
        case CellKind::Real:
            // Truncates toward zero: 2.9 gives 2, and -2.9 gives -2.
            return std::int64_t(v.real);
    }
    return 0;
}

double CapturedTable::real(int row, int col) const {
    if (isNull(row, col))
        return 0;
    const Value& v = rows_[std::size_t(row)][std::size_t(col)];
    switch (kinds_[std::size_t(col)]) {
        case CellKind::Text:
            return QString::fromStdString(v.text).toDouble();
        case CellKind::Integer:
            return double(v.integer);
        case CellKind::Real:
            return v.real;
    }
    return 0;
}

void CapturedTable::replay(TableSink& out, int first, int count) const {
    out.begin(columns_);
    std::vector<Cell> cells(columns_.size());
    // The slice is clipped to the rows there are: with 10 rows, first 8 and count 5, only rows 8
    // and 9 are written. A negative first starts at row 0, and begin and end are sent even when no
    // row falls in the slice.
    const int last = std::min(rowCount(), first + count);
    for (int r = std::max(first, 0); r < last; ++r) {
        const auto& values = rows_[std::size_t(r)];
        for (std::size_t i = 0; i < values.size(); ++i) {
            cells[i].null = values[i].null;
            cells[i].integer = values[i].integer;
            cells[i].real = values[i].real;
            cells[i].text = values[i].text;
        }
        out.row(cells);
    }
    out.end();
}

namespace {

// The list column a property of a mobile object is read from: its own name in upper case
// unless the map names another (an empty name: the lists have no such value, the property
// keeps its default).
std::string columnFor(std::string_view property,
                      const std::map<std::string_view, std::string_view>& renamed) {
    if (const auto it = renamed.find(property); it != renamed.end())
        return std::string(it->second);
    std::string upper(property);
    // Goes through unsigned char, as toupper needs, e.g. a property "Adi" reads the column "ADI".
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char ch) { return char(std::toupper(ch)); });
    return upper;
}

template <class T>
T valueAt(const CapturedTable& t, int row, int col) {
    // Any type other than QString or double is read as an integer and narrowed by T's constructor.
    if constexpr (std::is_same_v<T, QString>)
        return t.text(row, col);
    else if constexpr (std::is_same_v<T, double>)
        return t.real(row, col);
    else
        return T(t.integer(row, col));
}

// The campaign price is the price of a campaign item; the pictures are served apart
// (KucukResimVer, BuyukResimVer), so Resim stays empty; the catalogue keeps no colour, size,
// sub-group or further discounts.
const std::map<std::string_view, std::string_view> kStockRenamed = {
    {"StokNo", "STOK_STOKNO"},
    {"ResimVar", "RESIM"},
    {"Resim", ""},
    {"Yeni", "Y"},
    {"Departman", "ANAGRUP"},
    {"AltGrup", ""},
    {"Renk", ""},
    {"Isk1", "INDIRIM"},
    {"Isk2", ""},
    {"Isk3", ""},
    {"Isk4", ""},
    {"Kod", "BARKOD"},
    {"ListeFiyati", "LISTEFIYAT1"},
    {"Beden", ""},
    {"KDVliFiyat", "KDVDAHIL"},
    {"Kampnayali", "K"},
    {"IndirimOran", "INDIRIM"},
    {"UreticiKod", "URETICIKODU"},
    {"KampanyaliFiyat", "KAMPFIYAT"},
    {"BarkodNo", "BARKOD_BARKODNO"}};

const std::map<std::string_view, std::string_view> kBasketRenamed = {{"ResimVar", "RESIM"},
                                                                     {"Resim", ""}};

}  // namespace

remote::TMobilStok mobileStockItem(const CapturedTable& t, int row) {
    remote::TMobilStok o;
// One column lookup per field for every row; a field whose column is not found keeps the value the
// record was created with.
#define KV_FROM_ROW(type, name)                                              \
    if (const int col = t.column(columnFor(#name, kStockRenamed)); col >= 0) \
        o.set##name(valueAt<type>(t, row, col));
    KV_TMOBILSTOK_FIELDS(KV_FROM_ROW)
#undef KV_FROM_ROW
    return o;
}

remote::TMobilSepet mobileBasketLine(const CapturedTable& t, int row) {
    remote::TMobilSepet o;
#define KV_FROM_ROW(type, name)                                               \
    if (const int col = t.column(columnFor(#name, kBasketRenamed)); col >= 0) \
        o.set##name(valueAt<type>(t, row, col));
    KV_TMOBILSEPET_FIELDS(KV_FROM_ROW)
#undef KV_FROM_ROW
    return o;
}

namespace {

template <class T>
constexpr const char* columnType() {
    if constexpr (std::is_same_v<T, QString>)
        return "text";
    else if constexpr (std::is_same_v<T, double>)
        return "double";
    else
        return "int32";
}

}  // namespace

const std::vector<TableColumn>& mobileStockColumns() {
#define KV_COLUMN(type, name) {#name, columnType<type>()},
    // Built once on the first call; the reference answered stays valid for the program's life.
    static const std::vector<TableColumn> columns = {KV_TMOBILSTOK_FIELDS(KV_COLUMN)};
#undef KV_COLUMN
    return columns;
}

// The cells follow the same field list as mobileStockColumns, so each cell lands under its own
// column.
void writeMobileStockTable(const std::vector<remote::TMobilStok>& items, TableSink& out) {
    out.begin(mobileStockColumns());
    std::vector<Cell> cells;
    std::vector<std::string> texts;
    for (const remote::TMobilStok& o : items) {
        cells.clear();
        texts.clear();
        // Texts are kept here until the row is written; reserving one slot per column means the
        // vector does not reallocate within a row.
        texts.reserve(mobileStockColumns().size());
        const auto put = [&](const auto& v) {
            Cell c;
            // Every cell is written non-null, and only the member matching the field's type is
            // set.
            c.null = false;
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, QString>) {
                texts.push_back(v.toStdString());
                c.text = texts.back();
            } else if constexpr (std::is_same_v<V, double>) {
                c.real = v;
            } else {
                c.integer = v;
            }
            cells.push_back(c);
        };
#define KV_CELL(type, name) put(o.name());
        KV_TMOBILSTOK_FIELDS(KV_CELL)
#undef KV_CELL
        out.row(cells);
    }
    out.end();
}

}  // namespace kv::server
