// One keystroke of the consultation's searches over 20,000 aliases: each
// iteration searches the text typed so far, in characters or pinyin initials.
#include "data/Pinyin.h"
#include "engine/AliasSearch.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int Aliases = 20000;

// Names of two to six characters drawn from the characters of finding names;
// six in ten are findings, the rest syndromes, diagnoses, points, herbs and formulas.
const AliasList &aliases()
{
    static const AliasList list = [] {
        const QString characters = QStringLiteral("头痛发热恶寒咳嗽胸闷心悸失眠多梦口干苦渴腹胀满泄泻便秘尿频急舌红淡苔白黄腻薄脉浮沉迟数弦滑细涩虚实气血阴阳肝脾肾肺胃");
        const QStringList others{QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("8")};
        std::mt19937 random(7);
        AliasList out;
        for (int i = 0; i < Aliases; ++i) {
            TAliease a;
            const int length = 2 + int(random() % 5);
            for (int c = 0; c < length; ++c)
                a.name += characters[int(random() % characters.size())];
            a.pinyin = GetHZPYStr(a.name);
            a.id = QString::number(i);
            a.types = i % 10 < 6 ? QStringLiteral("1") : others[i % others.size()];
            a.gender = i % 20 == 0 ? QStringLiteral("2") : QStringLiteral("3");
            out.append(a);
        }
        return out;
    }();
    return list;
}

// Searches the prefixes of `typed` in turn, one per iteration.
void searchWhileTyping(benchmark::State &state, const QString &typed, bool diagnoses)
{
    const AliasList &list = aliases();
    int length = 0;
    qint64 found = 0;
    for (auto _ : state) {
        length = length % typed.size() + 1;
        const QString text = typed.left(length);
        const AliasQuery query = diagnoses ? AliasQuery::diagnoses(text) : AliasQuery::findings(text, QStringLiteral("1"));
        found += searchAliases(list, query).size();
    }
    benchmark::DoNotOptimize(found);
}

void BM_FindingCharacters(benchmark::State &state) { searchWhileTyping(state, QStringLiteral("头痛恶寒"), false); }
void BM_FindingPinyin(benchmark::State &state) { searchWhileTyping(state, QStringLiteral("ttwh"), false); }
void BM_DiagnosisPinyin(benchmark::State &state) { searchWhileTyping(state, QStringLiteral("gyxs"), true); }
// Nothing fits: every alias is read.
void BM_NoMatch(benchmark::State &state) { searchWhileTyping(state, QStringLiteral("QZXV"), false); }

} // namespace

BENCHMARK(BM_FindingCharacters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindingPinyin)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DiagnosisPinyin)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoMatch)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
