// Loading the knowledge at start: 10,000 syndromes from the knowledge catalog and 20,000
// aliases from the local knowledge file, every name deciphered, through the gateway.
#include "data/AppSettings.h"
#include "data/DbConnection.h"
#include "data/TextCipher.h"
#include "data/Transaction.h"
#include "engine/KnowledgeBase.h"
#include "support/RuleGenerator.h"
#include "support/ScratchServer.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Syndromes = 10000;
constexpr int Aliases = 20000;

struct Fixture
{
    std::unique_ptr<testsupport::ScratchServer> server;
    TextCipher cipher{AppSettings::DefaultCipherKey};
};

std::unique_ptr<Fixture> f;

Fixture &fixture()
{
    if (f)
        return *f;
    f = std::make_unique<Fixture>();
    f->server = std::make_unique<testsupport::ScratchServer>(QStringLiteral("sqlite"));
    if (!f->server->isValid())
        qFatal("scratch server: %s", qPrintable(f->server->error()));
    TDMServer &dm = f->server->gateway();

    RuleGenerator generator(11, {3000, 8, 5, 3, 0.0});
    QList<Sql> rows;
    for (const TDisease &d : generator.table(Syndromes)) {
        rows << Sql(QStringLiteral("INSERT INTO ai_tcm.syn (ID,Name,[OR],Weight,SymIdStr,DifferentialDiagnosisIdStr,"
                                   "CardinalSymptomIdStr,SymModIdStr,Dep1,Dep2,DecWeightSymIdStr,MatchModFlag,Tre,Pre,"
                                   "AcuId,reference,IsOpen) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,1)"),
                    {rows.size() + 1, d.Name, d.ORValue, d.Weight, d.SymIdStr, d.DifferentialDiagnosis,
                     d.CardinalSymptom, d.SymModIdStr, d.Dep1, d.Dep2, d.DecWeightSymIdStr, d.MatchModFlagStr, d.Tre,
                     d.Pre, d.AcuId, d.reference});
    }
    if (!dm.ExecLstSql(rows, true))
        qFatal("syndromes: %s", qPrintable(dm.lastError()));

    auto local = DbConnection::localSqlite(f->server->paths().localSqliteFile(), false);
    QString error;
    if (!local->open(&error))
        qFatal("local file: %s", qPrintable(error));
    Result<Transaction> work = Transaction::begin(*local);
    if (!work)
        qFatal("local file: %s", qPrintable(work.error()));
    for (int i = 0; i < Aliases; ++i) {
        const QString name = QStringLiteral("症状名称%1").arg(i);
        QSqlQuery q(local->database());
        if (!local->exec(q, Sql(QStringLiteral("INSERT INTO aliases (type,id,name2,pinyin,ids,classid,mutex,gender,"
                                               "childTag,PrimaryTag,stdTag,exTag,strLen) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                                {1 + i % 6 / 5 * 5, i / 2, f->cipher.EnCrypt(name), "zzmc", "12,345", i % 12, "",
                                 "3", "0", "1", "1", "0", name.size()}),
                         &error))
            qFatal("aliases: %s", qPrintable(error));
    }
    if (Result<void> committed = work->commit(); !committed)
        qFatal("local file: %s", qPrintable(committed.error()));
    return *f;
}

// What is loaded in each benchmark.
enum Part { LoadSyndromes = 1, LoadAliases = 2 };

void BM_Load(benchmark::State &state)
{
    Fixture &f = fixture();
    TDMServer &dm = f.server->gateway();
    const int parts = int(state.range(0));
    const auto decipher = [&](const QString &stored) { return f.cipher.DeCrypt(stored); };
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
