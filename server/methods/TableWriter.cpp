/*
 * Streams a storage table as JSON while the storage hands it over. begin records each column's
 * cell kind and whether it is declared "bool", then writes the header and opens the rows array.
 * row writes each cell by that kind, and end closes what begin opened, so each table needs begin,
 * its rows, then end.
 */
#include "methods/TableWriter.h"

#include "remote/TableJson.h"

#include <cmath>
#include <cstring>

namespace kv::server {

// Converts each column to the wire's name and type pair for remote::writeColumns.
void writeColumns(remote::JsonWriter& w, const std::vector<TableColumn>& columns) {
    std::vector<remote::WireColumn> wire;
    wire.reserve(columns.size());
    for (const TableColumn& c : columns)
        wire.push_back({c.name, c.type});
    remote::writeColumns(w, wire);
}

void JsonTableSink::begin(const std::vector<TableColumn>& columns) {
    isBool_.clear();
    kinds_.clear();
    for (const TableColumn& c : columns) {
        // Bool columns hold integers but go out as true or false, with any nonzero value giving
        // true.
        isBool_.push_back(!std::strcmp(c.type, "bool"));
        kinds_.push_back(cellKind(c));
    }
    w_.StartObject();
    writeColumns(w_, columns);
    w_.Key("rows");
    w_.StartArray();
}

void JsonTableSink::row(const std::vector<Cell>& cells) {
    w_.StartArray();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Cell& c = cells[i];
        // A null cell is written as null whatever its column's kind.
        if (c.null) {
            w_.Null();
            continue;
        }
        // The kinds are indexed by cell position, so a row must have no more cells than the
        // columns given to begin.
        switch (kinds_[i]) {
            case CellKind::Text:
                w_.String(c.text.data(), rapidjson::SizeType(c.text.size()));
                break;
            case CellKind::Integer:
                if (isBool_[i])
                    w_.Bool(c.integer != 0);
                else
                    w_.Int64(c.integer);
                break;
            case CellKind::Real:
                // The wire has no NaN or infinity: such a cell is sent as empty, not as 0.
                if (std::isfinite(c.real))
                    w_.Double(c.real);
                else
                    w_.Null();
                break;
        }
    }
    w_.EndArray();
}

// Closes the rows array and then the table object, in the reverse of the order begin opened them.
void JsonTableSink::end() {
    w_.EndArray();
    w_.EndObject();
}

}  // namespace kv::server
