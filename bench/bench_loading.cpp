// Loading the knowledge at start: 10,000 syndromes from the knowledge catalog and 20,000
// aliases from the local knowledge file, every name deciphered, through the gateway.
#include "engine/KnowledgeBase.h"
#include "support/GeneratedKnowledge.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Syndromes = 10000;
constexpr int Aliases = 20000;

std::unique_ptr<testsupport::GeneratedKnowledge> f;

testsupport::GeneratedKnowledge &fixture()
{
    if (!f)
        f = std::make_unique<testsupport::GeneratedKnowledge>(Syndromes, Aliases);
    return *f;
}

// What is loaded in each benchmark.
enum Part { LoadSyndromes = 1, LoadAliases = 2 };

void BM_Load(benchmark::State &state)
{
    testsupport::GeneratedKnowledge &knowledge = fixture();
    TDMServer &dm = knowledge.server().gateway();
    const int parts = int(state.range(0));
    const auto decipher = [&](const QString &stored) { return knowledge.cipher().DeCrypt(stored); };
    for (auto _ : state) {
        auto kb = std::make_unique<KnowledgeBase>();
        const bool syndromes = !(parts & LoadSyndromes) || (kb->LoadData(dm) && kb->syndromes().MaxId() == Syndromes);
        const bool aliases = !(parts & LoadAliases)
                || (kb->GetAliases(dm, 1, decipher) && kb->aliases().size() == Aliases);
        if (!syndromes || !aliases)
            state.SkipWithError("the knowledge did not load completely");
        state.PauseTiming(); // freeing is not part of loading
        kb.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_Load)->Arg(LoadSyndromes | LoadAliases)->Arg(LoadSyndromes)->Arg(LoadAliases)->ArgName("parts")
        ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    f.reset(); // the scratch server goes while the application still exists
    return 0;
}
