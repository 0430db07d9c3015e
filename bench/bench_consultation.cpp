// One finding added on the consultation screen with 10,000 syndromes loaded:
// the model change, the analysis and the result panels' data, with the screen
// and the result panel alive on the offscreen platform.
#include "consult/ConsultationPresenter.h"
#include "consult/ui/TAiMainFrm.h"
#include "consult/ui/TSynFrm.h"
#include "session/ClinicSession.h"
#include "support/GeneratedKnowledge.h"

#include <QApplication>
#include <QHBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Syndromes = 10000;
constexpr int Aliases = 20000;

struct Screen
{
    Screen()
        : knowledge(Syndromes, Aliases)
        , session(knowledge.server().paths(), knowledge.server().gateway(), knowledge.cipher())
    {
        session.setSqlLiteTag(1);
        session.setWebSql(true);
        session.setPatient({0, QStringLiteral("王五"), QStringLiteral("男"), QStringLiteral("45")});
        const auto decipher = [this](const QString &stored) { return knowledge.cipher().DeCrypt(stored); };
        if (!session.knowledge().LoadData(session.db()) || !session.knowledge().GetAliases(session.db(), 1, decipher))
            qFatal("the knowledge did not load");
        presenter = std::make_unique<ConsultationPresenter>(session);
        auto *row = new QHBoxLayout(&window);
        row->addWidget(new TAiMainFrm(session, *presenter), 2);
        row->addWidget(new TSynFrm(*presenter), 1);
        window.resize(1366, 700);
        window.show();
    }

    static OptionEntry symptom(int id)
    {
        return {QString::number(id), QStringLiteral("1"), QStringLiteral("症状%1").arg(id), QStringLiteral("3"), {}, QStringLiteral("0")};
    }

    testsupport::GeneratedKnowledge knowledge;
    ClinicSession session;
    std::unique_ptr<ConsultationPresenter> presenter;
    QWidget window;
};

std::unique_ptr<Screen> screen;

// What the event loop does between two user actions, including the deletion of
// the chips replaced by the last change (processEvents alone leaves them).
void settle()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A consultation of five findings, the first the primary one; each iteration
// adds a sixth (and takes it away again outside the timing).
void BM_AddFinding(benchmark::State &state)
{
    if (!screen)
        screen = std::make_unique<Screen>();
    ConsultationPresenter &presenter = *screen->presenter;
    presenter.clear();
    for (int id : {12, 40, 77, 130, 256})
        presenter.toggleOption(Screen::symptom(id));
    presenter.clickFinding(analysis::Area::Symptom, QStringLiteral("12"), QStringLiteral("1"));
    int next = 0;
    for (auto _ : state) {
        const OptionEntry added = Screen::symptom(300 + next++ % 2000);
        presenter.toggleOption(added);
        settle();
        benchmark::DoNotOptimize(presenter.result().cards.size());
        state.PauseTiming();
        presenter.toggleOption(added);
        settle();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_AddFinding)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    screen.reset(); // the windows and the scratch server go while the application still exists
    return 0;
}
