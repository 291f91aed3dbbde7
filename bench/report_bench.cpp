// The receivables report (RaporGetir, report 6 without an account) for a representative with
// 5 000 customers: a fresh database seeded with the customers and a few movements each (an
// opening balance, three invoices with their due days, a collection), then the time from the
// storage's read to the finished PDF bytes.
//
//   report_bench [Google Benchmark options]
#include <benchmark/benchmark.h>

#include <QDate>
#include <QTemporaryDir>
#include <memory>

#include "methods/ReportMethods.h"
#include "sqlite/Sqlite.h"
#include "sqlite/SqliteStorage.h"
#include "storage/Storage.h"

namespace {

constexpr int kCustomers = 5000;

const char* const kSeed = R"sql(
INSERT INTO saticilar (saticino, adi) VALUES (1, 'Mehmet Yıldırım');
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)
INSERT INTO cariler (carino, carikod, cariadi, saticino)
SELECT 10000 + i, printf('120.01.%05d', i), printf('ÖRNEK OTO YEDEK PARÇA %d LTD. ŞTİ.', i), 1
FROM n;
INSERT INTO cari_hareketler (carino, tarih, tur, turadi, evrakno, borc_kr)
SELECT carino, '2025-01-01T00:00:00', 'devir', 'Devir', 'DV' || carino, (carino * 7919) % 500000
FROM cariler;
WITH RECURSIVE m(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM m WHERE k < 3)
INSERT INTO cari_hareketler (carino, tarih, tur, turadi, evrakno, borc_kr)
SELECT carino, printf('2025-%02d-%02dT10:00:00', 8 + k, 1 + (carino % 27)), 'fatura',
       'Satış Faturası', 'F' || carino || '-' || k, 10000 + (carino * k * 104729) % 2000000
FROM cariler, m;
INSERT INTO faturalar (hareketid, saticino, vade_gun)
SELECT id, 1, 30 + 15 * (id % 5) FROM cari_hareketler WHERE tur = 'fatura';
INSERT INTO cari_hareketler (carino, tarih, tur, turadi, evrakno, alacak_kr)
SELECT carino, '2025-11-28T16:00:00', 'tahsilat', 'Tahsilat', 'T' || carino,
       (carino * 15485863) % 1500000
FROM cariler;
)sql";

class Seeded {
  public:
    Seeded() {
        const std::string path = dir_.filePath(QStringLiteral("rapor.db")).toStdString();
        storage_ = kv::server::openSqliteStorage(path, true);
        kv::server::Database db(path, false);
        db.exec(kSeed);
    }
    kv::server::Storage& storage() { return *storage_; }

  private:
    QTemporaryDir dir_;
    std::unique_ptr<kv::server::Storage> storage_;
};

void BM_Receivables5000(benchmark::State& state) {
    static Seeded seeded;
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = kv::server::receivablesPdf(seeded.storage(), 1, QDate(2025, 12, 31));
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["customers"] = kCustomers;
    state.counters["pdf_kb"] = double(bytes) / 1024;
}
BENCHMARK(BM_Receivables5000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
