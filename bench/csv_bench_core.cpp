// The converter core's reading and processing, timed with Google Benchmark.
//   CSV_BENCH_FILE=big.csv CSV_BENCH_STRAY=stray.csv csv_bench_core
// Reading counts as Python's csv anchor does: from the file on disk to the table in memory.

#include "conversion.h"
#include "csvtable.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <cstdlib>

namespace {

QString fileFromEnvironment(const char* variable)
{
    const char* value = std::getenv(variable);
    return value ? QString::fromLocal8Bit(value) : QString();
}

bool readFile(const QString& path, CsvTable& table)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A parse that does not end in Ok fails the same way as a file that will not open.
    return readCsv(file.readAll(), {}, table) == CsvOpenResult::Ok;
}

void readBenchmark(benchmark::State& state, const char* variable)
{
    const QString path = fileFromEnvironment(variable);
    // Each iteration rereads and parses the file, so every timing runs from disk to table. An
    // unset variable gives an empty path, which fails to open and skips the benchmark.
    for (auto _ : state) {
        CsvTable table;
        if (!readFile(path, table)) {
            state.SkipWithError("set the file's path in the environment");
            return;
        }
        benchmark::DoNotOptimize(table.rowCount());
        state.counters["rows"] = table.rowCount();
    }
}

void BM_ReadCsv(benchmark::State& state) { readBenchmark(state, "CSV_BENCH_FILE"); }
void BM_ReadCsvStrayMark(benchmark::State& state) { readBenchmark(state, "CSV_BENCH_STRAY"); }

void BM_ProcessAllFields(benchmark::State& state)
{
    CsvTable table;
    if (!readFile(fileFromEnvironment("CSV_BENCH_FILE"), table)) {
        state.SkipWithError("set CSV_BENCH_FILE");
        return;
    }
    // Every column is chosen in file order and keyed by its one-based number: three columns give
    // order 0,1,2 and keys "1","2","3".
    QList<int> order;
    QList<GroupKey> keys;
    for (int c = 0; c < table.columnCount(); ++c) {
        order << c;
        keys << QString::number(c + 1);
    }
    // Reading stays outside the loop, so only building the label text is timed.
    for (auto _ : state) {
        const QString text = buildLabelText(table, order, keys);
        benchmark::DoNotOptimize(text.size());
        state.counters["chars"] = double(text.size());
    }
}

}

// MinTime is the least total seconds each benchmark runs; the stray-mark read gets one second.
BENCHMARK(BM_ReadCsv)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadCsvStrayMark)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ProcessAllFields)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
