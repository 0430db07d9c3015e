/*
 * Turns the result of an analysis run into what the screen shows, capping the lists and keeping
 * the order in which the run delivered them. from() links each formula group to a syndrome by name
 * and makes each syndrome a card, whose formulas come out of its JSON text through
 * readFormulaList. The view holds its own cards and slots, so it is replaced as a whole after
 * another run.
 */
#include "consult/AnalysisView.h"

#include "engine/ExplanationText.h"
#include "engine/SyndromeTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Ids may be JSON numbers or strings. A number is written as an integer, so 12.0 gives "12"; a
// value of another type gives empty text.
QString jsonText(const QJsonValue &value)
{
    return value.isDouble() ? QString::number(qint64(value.toDouble())) : value.toString();
}

// The syndrome a formula group names, by its name; 0 when the table has none.
int syndromeNamed(const SyndromeTable &syndromes, const QString &name)
{
    if (name.isEmpty())
        return 0;
    for (const TDisease &d : syndromes.DiseaseStuc()) {
        if (d.Name == name)
            return d.Id;
    }
    return 0;
}

} // namespace

QList<FormulaLine> readFormulaList(const QString &pre)
{
    QList<FormulaLine> lines;
    const QJsonArray list = QJsonDocument::fromJson(pre.toUtf8()).array();
    for (const QJsonValue &entry : list) {
        // Counts accepted lines, so a skipped entry does not use up one of the three places.
        if (lines.size() == 3)
            break;
        const QJsonObject formula = entry.toObject();
        FormulaLine line{jsonText(formula.value(QLatin1String("id"))), CutName(jsonText(formula.value(QLatin1String("name")))),
                         jsonText(formula.value(QLatin1String("taboo"))).trimmed()};
        // Tested after CutName, so a name that is empty once cut also drops the entry.
        if (!line.id.isEmpty() && !line.name.isEmpty())
            lines.append(line);
    }
    return lines;
}

QString AnalysisView::GeySynName() const
{
    for (const SyndromeCard &card : cards) {
        // Both words must be absent. When every card contains one of them, the result is empty.
        if (!card.name.contains(QStringLiteral("汤证")) && !card.name.contains(QStringLiteral("散证")))
            return card.name;
    }
    return {};
}

AnalysisView AnalysisView::from(const analysis::AnalysisResult &result, const SyndromeTable &syndromes,
                                const AliasList &aliases)
{
    const explanation::FindingName names = explanation::aliasNames(aliases);
    AnalysisView view;
    view.ran = result.ran;
    view.withoutChief = result.withoutChief;
    for (const HerbGroup &group : result.groups) {
        if (view.formulaSlots.size() == MaxSlots)
            break;
        // The group is kept even when its name matches no syndrome; synId is then 0.
        view.formulaSlots.append({group, syndromeNamed(syndromes, group.synName)});
    }
    for (const TIll &ill : result.syndromes) {
        if (view.cards.size() == MaxCards)
            break;
        SyndromeCard card;
        card.id = ill.Id;
        card.name = CutName(ill.Name);
        card.score = ill.SymWeight;
        card.matched = ill.SymCount;
        card.FromType = ill.FromType;
        card.Tre = ill.Tre;
        card.formulas = readFormulaList(ill.Pre);
        card.reference = ill.reference;
        card.AcuId = ill.AcuId;
        // The codes belong to the run as a whole, so every card carries the same ones.
        card.SymIds = result.SymIds;
        card.ModPreId = ill.ModPreId;
        if (!ill.explanation.isEmpty())
            card.explanation = explanation::lines(ill.explanation, names);
        view.cards.append(card);
    }
    return view;
}
