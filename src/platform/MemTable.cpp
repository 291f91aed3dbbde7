/*
 * Holds a result table column by column and turns stored cells into typed values, display text and
 * wire type names. A table is filled through the build calls in their fixed order. Each row takes
 * one entry per column, with a placeholder when the cell is null, so the row index addresses every
 * column vector directly. Readers pass through cell() for debug range checks and then branch on
 * storage or declared type. Text and blob cells lie end to end in a per-column arena, and bytes()
 * cuts one out using the previous row's end offset.
 */
#include "platform/MemTable.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/NumberFormat.h"

namespace kv::platform {

namespace {

// Listed in FieldType's order, so an enum value indexes its name and parseFieldType turns a
// matching index back into the enum.
constexpr const char* kTypeNames[] = {"int32", "int64", "double",   "currency",
                                      "text",  "bool",  "datetime", "blob"};

constexpr double kMsPerDay = 86400000.0;
// 1 January 0001 and 31 December 9999 as date numbers.
constexpr double kFirstDay = -693593.0;
constexpr double kLastDay = 2958466.0;

template <class V>
std::size_t bytesOf(const std::vector<V>& v) {
    return v.capacity() * sizeof(V);
}

// Example: with capacity 1600 and size 1450, 150 slots are spare, which is above 1600/16 = 100, so
// the vector shrinks; at size 1550 only 50 are spare and it stays.
template <class V>
void shrinkIfLoose(std::vector<V>& v) {
    // Giving back a few percent is not worth copying the whole column.
    if (v.capacity() - v.size() > v.capacity() / 16)
        v.shrink_to_fit();
}

// The default locale's number form with digit grouping turned off, so 12345 shows without a
// thousands separator.
QLocale plainLocale() {
    QLocale loc;
    loc.setNumberOptions(loc.numberOptions() | QLocale::OmitGroupSeparator);
    return loc;
}

}  // namespace

const char* fieldTypeName(FieldType t) {
    return kTypeNames[int(t)];
}

bool parseFieldType(std::string_view name, FieldType& out) {
    for (int i = 0; i < int(std::size(kTypeNames)); ++i) {
        if (name == kTypeNames[i]) {
            out = FieldType(i);
            return true;
        }
    }
    return false;
}

bool isNumeric(FieldType t) {
    return t == FieldType::Int32 || t == FieldType::Int64 || t == FieldType::Double ||
           t == FieldType::Currency;
}

QDateTime dateTimeFromDays(double days) {
    // Non-finite numbers and days outside the years 1 to 9999 give an invalid QDateTime, which
    // displayText then shows as a plain number.
    if (!std::isfinite(days) || days < kFirstDay || days >= kLastDay)
        return QDateTime();
    double whole = std::trunc(days);
    // The fraction's absolute value counts forward from midnight: -1.25 gives whole -1 and 0.25 of
    // a day, which is 29 December 1899 at 06:00.
    qint64 ms = std::llround(std::fabs(days - whole) * kMsPerDay);
    if (ms >= qint64(kMsPerDay)) {  // a fraction that rounds up to the next midnight
        // Example: 2.9999999999 rounds to a full 86 400 000 ms, so it becomes 2 January 1900 at
        // 00:00.
        ms = 0;
        whole += 1;  // the next calendar day, for negative day numbers as well
    }
    const QDate date = QDate(1899, 12, 30).addDays(qint64(whole));
    // Wall-clock values: no time zone, so no daylight-saving gap can shift them.
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::UTC);
}

MemTable::Storage MemTable::storageOf(FieldType t) {
    // Bool shares 32-bit storage with Int32, and DateTime uses the real vector; Text and Blob fall
    // through to byte storage.
    switch (t) {
        case FieldType::Int32:
        case FieldType::Bool:
            return Storage::I32;
        case FieldType::Int64:
            return Storage::I64;
        case FieldType::Double:
        case FieldType::Currency:
        case FieldType::DateTime:
            return Storage::Real;
        case FieldType::Text:
        case FieldType::Blob:
            break;
    }
    return Storage::Bytes;
}

const MemTable::Column& MemTable::cell(int row, int col) const {
    // These checks are asserts and run only in debug builds, so callers must keep the row and
    // column in range.
    Q_ASSERT(col >= 0 && col < columnCount());
    Q_ASSERT(row >= 0 && row < rows_);
    return columns_[std::size_t(col)];
}

void MemTable::clear() {
    columns_.clear();
    // shrink_to_fit hands the columns' memory back instead of keeping the old capacity for the
    // next build.
    columns_.shrink_to_fit();
    rows_ = 0;
    recNo_ = 0;
    // disabled_ is left alone, so a view that disabled controls stays disabled across a clear.
    active_ = false;
}

int MemTable::columnIndex(QStringView name) const {
    for (int i = 0; i < int(columns_.size()); ++i) {
        if (columns_[std::size_t(i)].name == name)
            return i;
    }
    return -1;
}

QVariant MemTable::value(int row, int col) const {
    if (isNull(row, col))
        return QVariant();
    const Column& c = cell(row, col);
    const std::size_t r = std::size_t(row);
    // The branch follows the declared type, not the storage, so Bool comes back as bool even
    // though it shares Int32's vector.
    switch (c.type) {
        case FieldType::Int32:
            return QVariant(qint32(c.i32[r]));
        case FieldType::Bool:
            return QVariant(c.i32[r] != 0);
        case FieldType::Int64:
            return QVariant(qint64(c.i64[r]));
        case FieldType::Double:
        case FieldType::Currency:
        case FieldType::DateTime:
            return QVariant(c.reals[r]);
        case FieldType::Text:
            return QVariant(toText(row, col));
        case FieldType::Blob:
            return QVariant(toBlob(row, col));
    }
    return QVariant();
}

std::string_view MemTable::bytes(int row, int col) const {
    const Column& c = cell(row, col);
    // Non-byte columns have no ends entries, so they return an empty view here.
    if (c.storage != Storage::Bytes || isNull(row, col))
        return {};
    // Each cell ends where the next begins: with ends 3, 3, 8, row 2 spans bytes 3 to 8, and row
    // 1, a null, spans nothing.
    const std::uint32_t begin = row == 0 ? 0 : c.ends[std::size_t(row) - 1];
    return std::string_view(c.arena.data() + begin, c.ends[std::size_t(row)] - begin);
}

std::int64_t MemTable::toInt(int row, int col) const {
    if (isNull(row, col))
        return 0;
    const Column& c = cell(row, col);
    const std::size_t r = std::size_t(row);
    switch (c.storage) {
        case Storage::I32:
            return c.i32[r];
        case Storage::I64:
            return c.i64[r];
        case Storage::Real: {
            const double v = std::trunc(c.reals[r]);
            // Out-of-range reals saturate instead of overflowing the conversion.
            if (v >= 9.2233720368547758e18)
                return std::numeric_limits<std::int64_t>::max();
            if (v <= -9.2233720368547758e18)
                return std::numeric_limits<std::int64_t>::min();
            return std::int64_t(v);
        }
        case Storage::Bytes:
            break;
    }
    // Text cells are parsed after trimming; toLongLong reads the C locale and gives 0 for text
    // that is not a whole number, such as "1.5".
    return toText(row, col).trimmed().toLongLong();
}

double MemTable::toDouble(int row, int col) const {
    if (isNull(row, col))
        return 0.0;
    const Column& c = cell(row, col);
    const std::size_t r = std::size_t(row);
    switch (c.storage) {
        case Storage::I32:
            return c.i32[r];
        case Storage::I64:
            return double(c.i64[r]);
        case Storage::Real:
            return c.reals[r];
        case Storage::Bytes:
            break;
    }
    return toText(row, col).trimmed().toDouble();
}

QString MemTable::toText(int row, int col) const {
    if (isNull(row, col))
        return QString();
    const Column& c = cell(row, col);
    const std::size_t r = std::size_t(row);
    switch (c.storage) {
        case Storage::I32:
            return QString::number(c.i32[r]);
        case Storage::I64:
            return QString::number(c.i64[r]);
        case Storage::Real:
            // Gives the shortest text that reads back as the same double, so 0.1 prints as 0.1.
            return QString::number(c.reals[r], 'g', QLocale::FloatingPointShortest);
        case Storage::Bytes:
            break;
    }
    const std::string_view b = bytes(row, col);
    return QString::fromUtf8(b.data(), qsizetype(b.size()));
}

QByteArray MemTable::toBlob(int row, int col) const {
    if (isNull(row, col))
        return QByteArray();
    if (cell(row, col).storage != Storage::Bytes)
        return toText(row, col).toUtf8();
    const std::string_view b = bytes(row, col);
    return QByteArray(b.data(), qsizetype(b.size()));
}

QString MemTable::displayText(int row, int col) const {
    if (isNull(row, col))
        return QString();
    const Column& c = cell(row, col);
    const std::size_t r = std::size_t(row);
    switch (c.type) {
        case FieldType::Int32:
        case FieldType::Int64: {
            const std::int64_t v = c.type == FieldType::Int32 ? c.i32[r] : c.i64[r];
            if (!c.displayFormat.isEmpty())
                return formatFloat(c.displayFormat, double(v));
            return plainLocale().toString(qlonglong(v));
        }
        case FieldType::Double:
        case FieldType::Currency:
            if (!c.displayFormat.isEmpty())
                return formatFloat(c.displayFormat, c.reals[r]);
            // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as 0.3, with the
            // locale's decimal mark.
            return plainLocale().toString(c.reals[r], 'g', 15);
        case FieldType::Bool:
            return c.i32[r] ? QStringLiteral("Evet") : QStringLiteral("Hayır");
        case FieldType::DateTime: {
            const QDateTime dt = dateTimeFromDays(c.reals[r]);
            if (!dt.isValid())
                return plainLocale().toString(c.reals[r], 'g', 15);
            if (!c.displayFormat.isEmpty())
                return dt.toString(c.displayFormat);
            const QTime t = dt.time();
            // Example: a fraction of exactly 0.5 gives 12:00:00, whose seconds are zero, so the
            // text ends in 12:00; a whole day number shows the date alone.
            if (t.msecsSinceStartOfDay() == 0)
                return dt.toString(QStringLiteral("dd.MM.yyyy"));
            return dt.toString(t.second() == 0 ? QStringLiteral("dd.MM.yyyy HH:mm")
                                               : QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        }
        case FieldType::Text:
            return toText(row, col);
        case FieldType::Blob:
            return QString();
    }
    return QString();
}

bool MemTable::first() {
    recNo_ = 0;
    return rows_ > 0;
}

bool MemTable::next() {
    if (recNo_ < rows_)
        ++recNo_;
    return recNo_ < rows_;
}

void MemTable::setRecNo(int row) {
    // Example: with 5 rows, -3 becomes 0 and 9 becomes 5, which is the eof position.
    recNo_ = row < 0 ? 0 : row > rows_ ? rows_ : row;
}

QVariant MemTable::fieldByName(QStringView name) const {
    const int col = columnIndex(name);
    if (col < 0)
        throw MemTableError(QStringLiteral("Tabloda \"%1\" adlı alan yok").arg(name));
    if (eof())
        throw MemTableError(
            QStringLiteral("Tabloda geçerli satır yok (\"%1\" okunamadı)").arg(name));
    return value(recNo_, col);
}

void MemTable::swapContents(MemTable& other) noexcept {
    // disabled_ is not exchanged, because the controls count belongs to the table object and not
    // to its contents.
    columns_.swap(other.columns_);
    std::swap(rows_, other.rows_);
    std::swap(recNo_, other.recNo_);
    std::swap(active_, other.active_);
}

void MemTable::copyFrom(const MemTable& other) {
    if (&other == this) {
        // Copying from itself only rewinds the cursor, which is what a real copy would leave.
        recNo_ = 0;
        return;
    }
    // Copy first, then swap, so a failed allocation leaves this table as it was.
    std::vector<Column> columns = other.columns_;
    columns_.swap(columns);
    rows_ = other.rows_;
    active_ = other.active_;
    recNo_ = 0;
}

std::size_t MemTable::memoryBytes() const {
    std::size_t n = sizeof(*this) + bytesOf(columns_);
    for (const Column& c : columns_) {
        n += bytesOf(c.i32) + bytesOf(c.i64) + bytesOf(c.reals) + bytesOf(c.ends) +
             bytesOf(c.arena) + bytesOf(c.nulls);
        n += std::size_t(c.name.capacity() + c.displayFormat.capacity()) * sizeof(QChar);
    }
    return n;
}

// ---- Building

void MemTable::beginBuild() {
    clear();
}

void MemTable::addColumn(const QString& name, FieldType type) {
    Q_ASSERT(!active_);
    Column c;
    c.name = name;
    c.type = type;
    c.storage = storageOf(type);
    columns_.push_back(std::move(c));
}

void MemTable::endColumns() {
    active_ = true;
}

void MemTable::appendNull(int col) {
    Column& c = columns_[std::size_t(col)];
    // Row r sits at bit r % 64 of word r / 64, so row 130 is bit 2 of word 2.
    const std::size_t word = std::size_t(rows_) >> 6;
    if (c.nulls.size() <= word) {
        // Room for the rows still expected, so a column full of nulls grows its bitmap rarely.
        const std::size_t want = std::max(word + 1, (c.i32.capacity() + c.i64.capacity() +
                                                     c.reals.capacity() + c.ends.capacity() + 63) >>
                                                        6);
        // Example: a column with room for 1000 values reserves (1000 + 63) / 64 = 16 words at
        // once.
        c.nulls.reserve(want);
        c.nulls.resize(word + 1, 0);
    }
    c.nulls[word] |= std::uint64_t(1) << (rows_ & 63);
    // A placeholder keeps the column at one entry per row; for bytes, the end repeats the arena
    // size, which gives an empty cell.
    switch (c.storage) {
        case Storage::I32:
            c.i32.push_back(0);
            break;
        case Storage::I64:
            c.i64.push_back(0);
            break;
        case Storage::Real:
            c.reals.push_back(0.0);
            break;
        case Storage::Bytes:
            c.ends.push_back(std::uint32_t(c.arena.size()));
            break;
    }
}

void MemTable::arenaFull(const Column& c) {
    // The limit comes from the 32-bit end offsets, and appendBytes calls this before inserting, so
    // the arena stays within it.
    throw MemTableError(QStringLiteral("\"%1\" sütununun verisi 4 GB sınırını aşıyor").arg(c.name));
}

void MemTable::endRow() {
#ifndef NDEBUG
    for (const Column& c : columns_) {
        // Each storage uses only one of the four vectors, so their summed sizes must equal the
        // count of the row being completed: one append per column.
        const std::size_t n = c.i32.size() + c.i64.size() + c.reals.size() + c.ends.size();
        Q_ASSERT(n == std::size_t(rows_) + 1);
    }
#endif
    ++rows_;
}

void MemTable::endBuild() {
    for (Column& c : columns_) {
        shrinkIfLoose(c.i32);
        shrinkIfLoose(c.i64);
        shrinkIfLoose(c.reals);
        shrinkIfLoose(c.ends);
        shrinkIfLoose(c.arena);
        shrinkIfLoose(c.nulls);
    }
    recNo_ = 0;
}

void MemTable::reserve(int rows, const std::vector<double>& bytesPerRow) {
    const std::size_t n = std::size_t(std::max(rows, rows_));
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        Column& c = columns_[i];
        switch (c.storage) {
            case Storage::I32:
                c.i32.reserve(n);
                break;
            case Storage::I64:
                c.i64.reserve(n);
                break;
            case Storage::Real:
                c.reals.reserve(n);
                break;
            case Storage::Bytes: {
                c.ends.reserve(n);
                const double per = i < bytesPerRow.size() ? bytesPerRow[i] : 0.0;
                // Capped at the 32-bit offset limit: 12.5 bytes per row for 1000 rows reserves 12
                // 500 bytes.
                const double want = std::min(per * double(n), 4294967295.0);
                if (want > double(c.arena.capacity()))
                    c.arena.reserve(std::size_t(want));
                break;
            }
        }
    }
}

std::vector<double> MemTable::arenaBytesPerRow() const {
    // One entry per column in column order, the shape reserve() takes; zero rows gives all zeros
    // rather than a division by zero.
    std::vector<double> out(columns_.size(), 0.0);
    if (rows_ == 0)
        return out;
    for (std::size_t i = 0; i < columns_.size(); ++i)
        out[i] = double(columns_[i].arena.size()) / double(rows_);
    return out;
}

}  // namespace kv::platform
