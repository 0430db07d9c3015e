// The prescription pads' speed on the shipped knowledge base: the safety check
// of two full pads (64 herbs, with incompatible pairs, taboos, pregnancy and
// doses above the maximum) and one keystroke of a pad's search over the
// catalogue and the formulas.
#include "catalogue/HerbPriceCatalogue.h"
#include "catalogue/HerbRules.h"
#include "data/Pinyin.h"
#include "data/TextCipher.h"
#include "engine/AliasList.h"
#include "kb/KbCompiler.h"
#include "kb/KbSources.h"
#include "rx/PadSearch.h"
#include "rx/SafetyChecker.h"

#include <benchmark/benchmark.h>

namespace {

struct Knowledge
{
    kb::KbModel model;
    HerbPriceCatalogue catalogue;
    HerbRules rules;
    AliasList aliases;
};

const kb::TableData &table(const kb::CompiledKb &compiled, const QString &name)
{
    return *std::find_if(compiled.local.begin(), compiled.local.end(), [&](const kb::TableData &t) { return t.name == name; });
}

// The catalogue, rules and aliases as the workstation holds them after loading.
const Knowledge &knowledge()
{
    static const Knowledge k = [] {
        Knowledge out;
        kb::Problems problems;
        out.model = kb::readSources(QStringLiteral(CY_KB_SOURCE_DIR), problems);
        const kb::CompiledKb compiled = kb::compileKb(out.model, TextCipher(QStringLiteral("bench")), problems);
        for (const QVariantList &row : compiled.herbShop.rows) {
            // Id type name pinyin price Unit bigUnit dosage useway spec stock classid sbf toxicity taboo supplier flag strLen
            CatalogueItem item;
            item.id = row[0].toString();
            item.name = row[2].toString();
            item.pinyin = row[3].toString();
            item.price = Money::fromStoredPrice(row[4].toDouble());
            item.units = row[5].toString();
            item.dosage = row[7].toString();
            item.classId = row[11].toString();
            item.taboo = row[14].toString();
            item.inUse = row[16].toInt() == 1;
            out.catalogue.append(item);
        }
        for (const QVariantList &row : table(compiled, QStringLiteral("herb_safety")).rows)
            out.rules.setSafety(row[0].toString(), {decimal::parse(row[2].toString(), HerbRules::DoseDigits),
                                                    HerbRules::gradeOf(row[4].toString()), HerbRules::pregnancyOf(row[5].toString())});
        for (const QVariantList &row : table(compiled, QStringLiteral("herb_pair")).rows)
            out.rules.addPair(row[0].toString(), row[1].toString(), row[2].toString());
        for (const QVariantList &row : table(compiled, QStringLiteral("safety_finding")).rows)
            out.rules.addPregnancyFinding(row[1].toString());
        for (const kb::Formula &f : out.model.formulas) {
            TAliease a;
            a.types = QStringLiteral("6");
            a.id = QString::number(f.id);
            a.name = f.name;
            a.pinyin = GetHZPYStr(f.name);
            out.aliases.append(a);
        }
        return out;
    }();
    return k;
}

void safetyCheckOfTwoFullPads(benchmark::State &state)
{
    const Knowledge &k = knowledge();
    QList<RxHerb> herbs;
    // Every herb of the incompatibility lists first, so that pairs are found, then others; some above their maximum.
    QStringList names;
    for (const kb::Incompatibility &i : k.model.incompatibilities)
        names << i.herb << i.against;
    for (const kb::Herb &h : k.model.herbs)
        names << h.name;
    names.removeDuplicates();
    for (const QString &name : names.mid(0, 64)) {
        const auto h = std::find_if(k.model.herbs.begin(), k.model.herbs.end(), [&](const kb::Herb &x) { return x.name == name; });
        herbs.append({QString::number(h->id), h->name, herbs.size() % 5 == 0 ? QStringLiteral("200") : h->dose, h->unit,
                      herbs.size() < 32 ? 1 : 2, int(herbs.size() % 32)});
    }
    const PatientFacts patient{{QStringLiteral("301"), QStringLiteral("128"), QStringLiteral("131")}, QStringLiteral("女"), QStringLiteral("32")};
    const SafetyChecker checker(k.rules, k.catalogue, k.aliases);
    qint64 warnings = 0;
    for (auto _ : state)
        warnings += checker.check(herbs, patient).size();
    state.counters["warnings"] = benchmark::Counter(double(warnings), benchmark::Counter::kAvgIterations);
}
BENCHMARK(safetyCheckOfTwoFullPads)->Unit(benchmark::kMicrosecond);

// Each iteration searches the text typed so far.
void padSearchKeystroke(benchmark::State &state, const QString &typed)
{
    const Knowledge &k = knowledge();
    int length = 0;
    qint64 found = 0;
    for (auto _ : state) {
        length = length % typed.size() + 1;
        found += searchPad(k.catalogue, k.aliases, typed.left(length)).size();
    }
    benchmark::DoNotOptimize(found);
}
BENCHMARK_CAPTURE(padSearchKeystroke, pinyin, QStringLiteral("GCT"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(padSearchKeystroke, characters, QStringLiteral("半夏泻心"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(padSearchKeystroke, nothing_found, QStringLiteral("XQZWK"))->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
