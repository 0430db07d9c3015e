// The formula herb lists and the rules around them: a formula group's rule tested by ChkIds, and
// the formula editor over stored herb lists, acupoints and adjustments. Lines: 0 ids, 1 idsNum,
// 2 the patient's codes (","), 3 tab 1's herb list, 4 tab 2's herb list, 5 acupoints, 6 and on
// one adjustment each, its stored columns joined by tabs (condition, findings, herbs, formula
// id, formula name, removed herbs).
#include "FuzzInput.h"
#include "FuzzRules.h"

#include "engine/AliasList.h"
#include "engine/FormulaGroups.h"
#include "rx/FormulaEditor.h"

#include <QStringList>

#include <algorithm>

using namespace rules;

namespace {

AliasList makeAliases()
{
    AliasList aliases;
    const auto add = [&](const char *types, const char *id, const char *name, const char *ids = "") {
        TAliease a;
        a.types = QString::fromLatin1(types);
        a.id = QString::fromLatin1(id);
        a.name = QString::fromUtf8(name);
        a.ids = QString::fromUtf8(ids);
        a.stdTag = QStringLiteral("1");
        aliases.append(a);
    };
    add("1", "12", "口渴");
    add("1", "13", "咳嗽");
    add("5", "1", "麻黄");
    add("5", "2", "桂枝");
    add("5", "7", "葛根");
    add("5", "8", "大枣");
    add("6", "20", "葛根汤", "7,9,g|8,12,g|2");
    return aliases;
}

void checkGroupRule(const QString &ids, const QString &idsNum, const QString &symIds)
{
    const Result<bool> passes = ChkIds(ids, idsNum, symIds);
    if (!passes || ids.isEmpty())
        return;
    QString bad;
    const QList<int> need = readRuleNumbers(idsNum, &bad).value();
    const QList<QStringList> groups = readRuleGroups(ids);

    // A patient with every finding of the rule meets it exactly when no group asks for more
    // findings than it names.
    QStringList every;
    bool fullMatch = true;
    for (qsizetype g = 0; g < need.size(); ++g) {
        const QStringList codes = groups.value(g);
        fullMatch = fullMatch && need[g] <= std::count_if(codes.begin(), codes.end(), [](const QString &c) { return !c.isEmpty(); });
    }
    for (const QStringList &codes : groups)
        every << codes;
    const Result<bool> withEvery = ChkIds(ids, idsNum, symIds + u',' + every.join(u','));
    fuzzCheck(withEvery && *withEvery == fullMatch, "a patient with every finding meets the rule");
    fuzzCheck(!*passes || *withEvery, "more findings never fail a rule that held");

    // A rule of sound codes, written again, holds for the same patients.
    if (need.size() != groups.size())
        return;
    const std::optional<QList<RuleGroup>> rule = groupRule(groups, need);
    if (!rule)
        return;
    const GroupRuleText written = writeGroupRule(*rule);
    const Result<bool> again = ChkIds(written.ids, written.idsNum, symIds);
    fuzzCheck(again && *again == *passes, "a written rule holds for the same patients");
}

// A field the list writer puts down as it is: nothing the list reader splits at or unquotes.
bool plainField(const QString &field)
{
    return std::none_of(field.begin(), field.end(), [](QChar c) {
        return c == HerbSeparator || c == HerbFieldSeparator || c == u'"' || c.isSpace() || c < u' ';
    });
}

void checkHerbList(const QString &list)
{
    QList<HerbEntry> plain;
    for (const HerbEntry &h : FormulaEditor::readHerbs(list)) {
        if (plainField(h.id) && plainField(h.name) && plainField(h.dose) && plainField(h.unit))
            plain << h;
    }
    const QList<HerbEntry> again = FormulaEditor::readHerbs(writeHerbList(plain));
    const auto same = [](const HerbEntry &a, const HerbEntry &b) {
        return a.id == b.id && a.name == b.name && a.dose == b.dose && a.unit == b.unit;
    };
    fuzzCheck(std::equal(plain.begin(), plain.end(), again.begin(), again.end(), same), "herb list round trip");
}

bool sameRows(const QList<HerbEntry> &a, const QList<HerbEntry> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const HerbEntry &x, const HerbEntry &y) {
        return x.id == y.id && x.name == y.name && x.dose == y.dose && x.unit == y.unit;
    });
}

void runEditor(const QStringList &lines, const AliasList &aliases)
{
    const QStringList codes = lines.value(2).split(u',');
    QList<FormulaAdjustment> stored;
    for (qsizetype i = 6; i < lines.size(); ++i) {
        const QStringList c = lines[i].split(u'\t');
        stored << readAdjustment({c.value(0), c.value(1), c.value(2), c.value(3), c.value(4), c.value(5)});
    }
    for (const FormulaAdjustment &a : adjustmentsMet(stored, codes, aliases))
        fuzzCheck(!a.findings.isEmpty(), "a met adjustment names its findings");

    FormulaEditor editor(aliases);
    editor.setFormula(lines.value(3), QStringLiteral("方(原方)"));
    editor.setSecondFormula(lines.value(4), QStringLiteral("副方"));
    editor.setAcupoints(lines.value(5), QStringLiteral("毫针 平补平泻"));
    editor.setAdjustments(stored);
    const QList<HerbEntry> base = editor.rows(1);
    for (int i = 0; i < editor.adjustments().size(); ++i) {
        editor.toggleAdjustment(i);
        const QList<HerbEntry> applied = editor.rows(1);
        editor.caption(1);
        editor.blockingMessage();
        editor.herbsForCheck();
        if (i + 1 < editor.adjustments().size() && !editor.adjustments()[i + 1].switchesFormula()) {
            editor.toggleAdjustment(i + 1);
            editor.toggleAdjustment(i + 1);
            fuzzCheck(sameRows(editor.rows(1), applied), "cancelling an adjustment restores what the other left");
        }
        editor.toggleAdjustment(i);
        fuzzCheck(sameRows(editor.rows(1), base), "cancelling every adjustment restores the formula");
    }
    editor.caption(2);
    editor.blockingMessage(true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const AliasList aliases = makeAliases();
    const QStringList lines = fuzzText(data, size).split(u'\n');
    checkGroupRule(lines.value(0), lines.value(1), lines.value(2));
    checkHerbList(lines.value(3));
    checkHerbList(lines.value(4));
    runEditor(lines, aliases);
    return 0;
}
