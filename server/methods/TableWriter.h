// Writes a table as the wire has it, row by row as a storage hands the rows over (no
// document in between): {"columns": [{"name", "type"}...], "rows": [[...]...]}.
#pragma once

#include <vector>

#include "remote/TransferObject.h"
#include "storage/Tables.h"

namespace kv::server {

// The column header of a wire table (remote::writeColumns), from the server's column lists;
// the benchmarks write their tables through it too.
void writeColumns(remote::JsonWriter& w, const std::vector<TableColumn>& columns);

// A sink that writes the table it receives as one JSON value through the writer.
class JsonTableSink : public TableSink {
  public:
    explicit JsonTableSink(remote::JsonWriter& w) : w_(w) {}
    void begin(const std::vector<TableColumn>& columns) override;
    void row(const std::vector<Cell>& cells) override;
    void end() override;

  private:
    remote::JsonWriter& w_;
    std::vector<bool> isBool_;
    std::vector<CellKind> kinds_;
};

}  // namespace kv::server
