// Decoding a 100 000-row, 35-column stock table, as the server sends a large search result,
// into the in-memory table; next to it the same bytes through the JSON library's bare parse.
#include <rapidjson/reader.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "methods/TableWriter.h"
#include "platform/MemTable.h"
#include "remote/TableJson.h"

namespace {

using kv::server::TableColumn;

// The stock list's columns as the server sends them, and two more a wide table of the
// client's has (a date and a note).
const std::vector<TableColumn>& columns() {
    // Built once on first use and shared by makeTable and main, so the header's columns and each
    // row's values come in the same order.
    static const std::vector<TableColumn> all = [] {
        std::vector<TableColumn> c = kv::server::stockItemColumns();
        c.push_back({"GUNCELLEME", "datetime"});
        c.push_back({"ACIKLAMA", "text"});
        return c;
    }();
    return all;
}

const char* const kNames[] = {"Fren balatası ön",        "Debriyaj seti",       "Yağ filtresi",
                              "Amortisör arka sağ",      "Triger kayışı",       "Buji iridyum",
                              "Radyatör hortumu",        "Şanzıman yağ keçesi", "Far ampulü H7",
                              "Silecek süpürgesi 600 mm"};
const char* const kBrands[] = {"BOSCH", "VALEO", "MANN", "SACHS", "FEBİ", "NGK", "GATES", "TRW"};
const char* const kModels[] = {"FIAT DOBLO",   "RENAULT CLIO IV", "FORD TRANSIT",
                               "VW PASSAT B8", "TOYOTA COROLLA",  "HYUNDAI I20"};

std::string makeTable(int rows) {
    // A fixed seed gives the same bytes on every run. Each value is drawn from rng in column
    // order, so adding or moving a column changes every later value.
    std::mt19937 rng(42);
    rapidjson::StringBuffer sb;
    kv::remote::JsonWriter w(sb);
    w.StartObject();
    kv::server::writeColumns(w, columns());
    w.Key("rows");
    w.StartArray();
    char buf[64];
    for (int r = 0; r < rows; ++r) {
        w.StartArray();
        // A price from 1.00 to 5000.99 in whole cents and a discount of 0, 5, 10 or 15 percent,
        // both shared by the row's price columns.
        const double fiyat = double(rng() % 500000) / 100.0 + 1.0;
        const double ind = double(rng() % 4) * 5.0;
        for (const TableColumn& c : columns()) {
            const std::string_view n = c.name;
            // Named columns are matched before the type-based fallbacks, so a named text column
            // such as ADI gets its own values and the generic text pattern covers only the rest.
            if (n == "STOK_STOKNO" || n == "BARKOD_BARKODNO") {
                w.Int(100000 + r);
            } else if (n == "ADI") {
                w.String(kNames[rng() % std::size(kNames)]);
            } else if (n == "MARKA") {
                w.String(kBrands[rng() % std::size(kBrands)]);
            } else if (n == "MODEL") {
                w.String(kModels[rng() % std::size(kModels)]);
            } else if (n == "BIRIM") {
                w.String("ADET");
            } else if (n == "DPKOD" || n == "PKOD" || n == "OZELKOD" || n == "DIGERADI") {
                if (rng() % 3 == 0) {
                    w.Null();
                } else {
                    std::snprintf(buf, sizeof buf, "K%05u", unsigned(rng() % 99999));
                    w.String(buf);
                }
            } else if (c.type == std::string_view("text")) {
                std::snprintf(buf, sizeof buf, "%02u-%04u-%03u", unsigned(rng() % 99),
                              unsigned(rng() % 9999), unsigned(rng() % 999));
                w.String(buf);
            } else if (n == "KDV") {
                w.Double(20.0);
            } else if (n == "FIYAT" || n == "LISTEFIYAT1") {
                w.Double(fiyat);
            } else if (n == "INDIRIM") {
                w.Double(ind);
            } else if (n == "NETFIYAT") {
                // The net price is rounded to cents: with a price of 200 and a 15 percent
                // discount, 200 × 85 = 17000, which divided by 100 gives 170.00. KDVDAHIL
                // multiplies by 1.2 first, giving 204.00.
                w.Double(double(std::llround(fiyat * (100 - ind))) / 100.0);
            } else if (n == "KDVDAHIL") {
                w.Double(double(std::llround(fiyat * (100 - ind) * 1.2)) / 100.0);
            } else if (n == "KAMPFIYAT") {
                // One row in ten gets a price at 85 percent of FIYAT, and the others get 0.
                w.Double(rng() % 10 == 0 ? double(std::llround(fiyat * 85)) / 100.0 : 0.0);
            } else if (n == "GUNCELLEME") {
                // A day number from 46000 to 46364 plus a fraction of a day in whole minutes.
                w.Double(46000.0 + double(rng() % 365) + double(rng() % 1440) / 1440.0);
            } else if (c.type == std::string_view("double")) {
                w.Double(double(rng() % 200));
            } else {
                w.Int(int(rng() % 6));
            }
        }
        w.EndArray();
    }
    w.EndArray();
    w.EndObject();
    return std::string(sb.GetString(), sb.GetSize());
}

long residentBytes() {
    // The second field of statm is the resident size in pages, and multiplying by the page size
    // gives bytes. The value stays 0 if the file cannot be read.
    std::ifstream f("/proc/self/statm");
    long size = 0, resident = 0;
    f >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// Best time of several runs of `parse` on a fresh copy of the text (copied outside the
// timing, since parsing in place changes it).
template <class F>
double bestSeconds(const std::string& json, int runs, F&& parse) {
    // Only the fastest run is kept, so a run slowed by another process does not count.
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        std::string copy = json;
        const auto t0 = std::chrono::steady_clock::now();
        parse(copy);
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        best = std::min(best, s);
    }
    return best;
}

// Time to fault in `bytes` of fresh memory, page by page: the floor of any first decode.
double faultInSeconds(std::size_t bytes) {
    // Fresh anonymous pages are not backed until they are first touched, and writing one byte
    // every 4096 bytes touches each page once. The volatile cast keeps the writes from being
    // dropped. Returns 0 when the mapping fails.
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < bytes; i += 4096)
        static_cast<volatile char*>(p)[i] = 1;
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    munmap(p, bytes);
    return s;
}

// Minor faults of the whole process so far; callers take differences.
long minorFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    constexpr int kRows = 100000;
    constexpr int kRuns = 7;
    const std::string json = makeTable(kRows);
    const double mb = double(json.size()) / 1e6;
    std::printf("stock table: %d rows x %zu columns, %zu JSON bytes (%.1f MB)\n", kRows,
                columns().size(), json.size(), mb);

    // First decode in the process: the table's memory is fresh and every page of it faults in
    // once, as after a search that needs more memory than earlier ones freed.
    kv::platform::MemTable fresh;
    {
        // The copy is made before the clock starts because decoding works in place on the text.
        // Only one run is timed here, since later runs would reuse memory that has already faulted
        // in.
        std::string copy = json;
        const long rssBefore = residentBytes();
        const long faultsBefore = minorFaults();
        const auto t0 = std::chrono::steady_clock::now();
        kv::remote::decodeTable(copy, fresh);
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // The growth of resident memory across the decode, which can differ from what the table
        // reports holding.
        const long grown = residentBytes() - rssBefore;
        std::printf(
            "first decode, fresh memory:                 %6.0f MB/s (%.1f ms, %ld page "
            "faults)\n",
            mb / s, s * 1000, minorFaults() - faultsBefore);
        std::printf(
            "table memory: %.1f MB held (%.2f x the JSON), resident growth %.1f MB "
            "(%.2f x)\n",
            double(fresh.memoryBytes()) / 1e6, double(fresh.memoryBytes()) / double(json.size()),
            double(grown) / 1e6, double(grown) / double(json.size()));
        std::printf("  (faulting in that much fresh memory alone takes %.1f ms on this machine)\n",
                    faultInSeconds(fresh.memoryBytes()) * 1000);
    }

    // Parsing into a handler that discards every event measures the parser's own cost, the floor
    // under any decode.
    const double bare = bestSeconds(json, kRuns, [](std::string& text) {
        rapidjson::InsituStringStream ss(text.data());
        rapidjson::BaseReaderHandler<> nothing;
        rapidjson::Reader reader;
        reader.Parse<rapidjson::kParseInsituFlag | rapidjson::kParseFullPrecisionFlag>(ss, nothing);
    });
    const double dom = bestSeconds(json, kRuns, [](std::string& text) {
        rapidjson::Document d;
        d.ParseInsitu<rapidjson::kParseFullPrecisionFlag>(text.data());
    });
    // Unlike fresh above, one table is reused by every run of the decode timings.
    kv::platform::MemTable table;
    const double decode = bestSeconds(
        json, kRuns, [&table](std::string& text) { kv::remote::decodeTable(text, table); });
    // The same table inside a call answer, as the proxy reads it.
    const std::string reply = "{\"result\":" + json + ",\"out\":[]}";
    // result and out outlive the lambda, so every run decodes into the same documents.
    rapidjson::Document result, out;
    const double viaReply = bestSeconds(reply, kRuns, [&](std::string& text) {
        kv::remote::decodeReply(text, kv::remote::ValueType::Table, table, result, out);
    });

    std::printf("best of %d runs:\n", kRuns);
    std::printf("  RapidJSON SAX parse, null handler, in place: %6.0f MB/s (%.1f ms)\n", mb / bare,
                bare * 1000);
    std::printf("  RapidJSON document parse, in place:         %6.0f MB/s (%.1f ms)\n", mb / dom,
                dom * 1000);
    std::printf("  decode into the in-memory table:            %6.0f MB/s (%.1f ms)\n", mb / decode,
                decode * 1000);
    std::printf("  decode of the whole call answer:            %6.0f MB/s (%.1f ms)\n",
                mb / viaReply, viaReply * 1000);
    // The counts come from the first decode's table, which stays alive outside its block.
    std::printf("rows %d, columns %d\n", fresh.rowCount(), fresh.columnCount());
    return 0;
}
