// The tables the server answers with, as storage hands them over: named, typed columns and
// rows of plain cells, one row at a time. No database and no JSON here: a storage fills a
// TableSink, the method layer's sink writes the wire table (TableWriter.h).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kv::server {

struct TableColumn {
    const char* name;
    const char* type;  // int32, int64, double, currency, text, bool, datetime, blob
};

// How a cell of a column of that type is held: a text, a whole number (int32, int64, bool)
// or a real number (double, currency, datetime, blob).
enum class CellKind { Text, Integer, Real };
CellKind cellKind(const TableColumn& column);

// One cell of a row; text is valid until the next row is handed over.
struct Cell {
    bool null = true;
    std::int64_t integer = 0;
    double real = 0;
    std::string_view text;
};

// Receives one table: its columns once, then its rows, each with one cell per column.
class TableSink {
  public:
    virtual ~TableSink() = default;
    virtual void begin(const std::vector<TableColumn>& columns) = 0;
    virtual void row(const std::vector<Cell>& cells) = 0;
    virtual void end() = 0;
};

// A sink that keeps nothing: a list's row count, read by the list's own query (the storage
// calls return the rows they handed over).
class RowCountOnly : public TableSink {
  public:
    void begin(const std::vector<TableColumn>&) override {}
    void row(const std::vector<Cell>&) override {}
    void end() override {}
};

// The columns of the tables the methods answer with; a storage gives its cells in this order.
// The stock lists (search and new items), and the campaign list, which adds ESKIFIYAT and
// MALIYET to them.
const std::vector<TableColumn>& stockItemColumns();
const std::vector<TableColumn>& campaignItemColumns();
// A basket's lines.
const std::vector<TableColumn>& basketLineColumns();
// The account's previous orders, one row per order, and the lines of one order.
const std::vector<TableColumn>& previousOrderColumns();
const std::vector<TableColumn>& orderDetailColumns();
// The lines of an account's orders with their order, item and delivered and open quantities.
const std::vector<TableColumn>& orderLineColumns();
// The delivery modes and the cargo types: ID and ADI.
const std::vector<TableColumn>& idNameColumns();
// The cargo companies of one cargo type.
const std::vector<TableColumn>& cargoCompanyColumns();
// An account's statement: one row per movement.
const std::vector<TableColumn>& statementColumns();
// An invoice's lines, with the invoice's head in every row.
const std::vector<TableColumn>& invoiceLineColumns();
// An invoice's totals (one row).
const std::vector<TableColumn>& invoiceTotalColumns();
// The rows of a collection or payment document.
const std::vector<TableColumn>& collectionColumns();
// The representatives' customer desk: one row per account with its balance, basket and
// orders by status, and its card.
const std::vector<TableColumn>& customerColumns();
// The counts on the main window's tabs (one row): basket lines, new items, campaign items,
// announcements and open balances.
const std::vector<TableColumn>& tabCountColumns();
// The documents offered for download: number, description and file name.
const std::vector<TableColumn>& documentColumns();

}  // namespace kv::server
