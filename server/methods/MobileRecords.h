// The mobile transfer objects made from the rows of the desktop lists, so that a mobile
// method answers exactly the items of its desktop twin: a list is read into a CapturedTable
// by the twin's own query, then each row becomes a stock item or a basket line.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "remote/mobilstokunit.h"
#include "storage/Tables.h"

namespace kv::server {

// A table kept in memory as a storage hands it over.
class CapturedTable : public TableSink {
  public:
    void begin(const std::vector<TableColumn>& columns) override;
    void row(const std::vector<Cell>& cells) override;
    void end() override {}

    int rowCount() const { return int(rows_.size()); }
    // The column's index, -1 when the table has no such column.
    int column(std::string_view name) const;
    bool isNull(int row, int col) const;
    QString text(int row, int col) const;
    std::int64_t integer(int row, int col) const;
    double real(int row, int col) const;
    // Hands the rows from `first` (at most `count` of them) to another sink.
    void replay(TableSink& out, int first, int count) const;

  private:
    struct Value {
        bool null = true;
        std::int64_t integer = 0;
        double real = 0;
        std::string text;
    };
    std::vector<TableColumn> columns_;
    std::vector<CellKind> kinds_;
    std::vector<std::vector<Value>> rows_;
};

// A row of a stock list (stockItemColumns(), or the campaign list's) as a stock item.
remote::TMobilStok mobileStockItem(const CapturedTable& t, int row);
// A row of a basket (basketLineColumns()) as a basket line.
remote::TMobilSepet mobileBasketLine(const CapturedTable& t, int row);

// The columns of a table of stock items in the mobile form: the properties of TMobilStok in
// their order (StokNo, ResimVar, Resim, ...), and the items as its rows.
const std::vector<TableColumn>& mobileStockColumns();
void writeMobileStockTable(const std::vector<remote::TMobilStok>& items, TableSink& out);

}  // namespace kv::server
