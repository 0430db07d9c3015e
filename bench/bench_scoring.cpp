// Syndrome scoring: the compiled index against the plain walk, and how one analysis grows
// with the size of the syndrome table.
#include "engine/ReferenceScorer.h"
#include "engine/SyndromeIndex.h"
#include "support/RuleGenerator.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// Realistic rule lengths: up to 8 groups of up to 5 findings, bonus and penalty
// alternatives; the vocabulary grows with the table so that each code occurs in about
// the same number of syndromes at every size.
struct Fixture
{
    QList<TDisease> table;
    std::unique_ptr<SyndromeIndex> index;
    ScoreRequest request;
    int matched = 0; // syndromes whose main rule holds one of the codes
};

const Fixture &fixture(int syndromes, bool chief)
{
    static std::map<std::pair<int, bool>, std::unique_ptr<Fixture>> cache;
    std::unique_ptr<Fixture> &f = cache[{syndromes, chief}];
    if (!f) {
        f = std::make_unique<Fixture>();
        RuleGenerator generator(7, {qMax(1000, syndromes / 3), 8, 5, 3, 0.0});
        f->table = generator.table(syndromes);
        f->index = std::make_unique<SyndromeIndex>(f->table);
        f->request = generator.request(30);
        f->request.outCountLmt = 4;
        f->request.outPreLmt = 20;
        f->request.sortType = 1;
        f->request.chief = chief ? f->request.codes.first() : QString();
        for (const TDisease &d : f->table) {
            for (const QString &code : f->request.codes) {
                if (d.SymIdStr.contains(code)) {
                    ++f->matched;
                    break;
                }
            }
        }
    }
    return *f;
}

void setCounters(benchmark::State &state, const Fixture &f)
{
    state.counters["syndromes"] = double(f.table.size());
    state.counters["matched"] = double(f.matched);
}

void BM_ScoreIndexed(benchmark::State &state)
{
    const Fixture &f = fixture(int(state.range(0)), state.range(1) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.index->GetIllBySymLst(f.request));
    setCounters(state, f);
}

// The same analysis with the shown candidates explained.
void BM_ScoreIndexedExplained(benchmark::State &state)
{
    const Fixture &f = fixture(int(state.range(0)), state.range(1) != 0);
    ScoreRequest request = f.request;
    request.explain = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.index->GetIllBySymLst(request));
    setCounters(state, f);
}

void BM_ScorePlainWalk(benchmark::State &state)
{
    const Fixture &f = fixture(int(state.range(0)), state.range(1) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(reference::GetIllBySymLst(f.table, f.request));
    setCounters(state, f);
}

// Compiling the table when it is loaded.
void BM_BuildIndex(benchmark::State &state)
{
    const Fixture &f = fixture(int(state.range(0)), false);
    for (auto _ : state)
        benchmark::DoNotOptimize(SyndromeIndex(f.table));
    setCounters(state, f);
}

} // namespace

BENCHMARK(BM_BuildIndex)->Arg(10000)->ArgName("syndromes")->Unit(benchmark::kMillisecond);

// One analysis with 30 codes over 10,000 syndromes, without and with a chief finding, and
// with the shown candidates explained.
BENCHMARK(BM_ScoreIndexed)->ArgsProduct({{10000}, {0, 1}})->ArgNames({"syndromes", "chief"})
        ->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_ScoreIndexedExplained)->ArgsProduct({{10000}, {0, 1}})->ArgNames({"syndromes", "chief"})
        ->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_ScorePlainWalk)->ArgsProduct({{10000}, {0, 1}})->ArgNames({"syndromes", "chief"})
        ->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Growth with the table size.
BENCHMARK(BM_ScoreIndexed)->ArgsProduct({{1000, 3000, 30000, 100000}, {0}})->ArgNames({"syndromes", "chief"})
        ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScorePlainWalk)->ArgsProduct({{1000, 100000}, {0}})->ArgNames({"syndromes", "chief"})
        ->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
