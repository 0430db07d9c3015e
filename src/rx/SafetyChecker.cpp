/*
 * Checks the herbs of a prescription in four passes, each appending its warnings to one list that
 * check() returns. Pairs and doses depend on the herbs alone, while the taboo and pregnancy passes
 * also read the patient's findings, gender and age. Limits, incompatible partners and pregnancy
 * classes come from the rules by herb id, taboo findings from the catalogue, and the names of
 * findings from the alias list. Nothing is kept between calls, so the result depends only on the
 * arguments and on those three sources.
 */
#include "rx/SafetyChecker.h"

#include "catalogue/HerbPriceCatalogue.h"
#include "catalogue/HerbRules.h"
#include "catalogue/Money.h"
#include "engine/AliasList.h"

using Kind = SafetyWarning::Kind;
using Level = SafetyWarning::Level;

namespace {

// Thousandths of a gram as the shortest decimal text: 9000 is "9", 15 is "0.015".
QString gramsText(qint64 thousandths)
{
    // The remainder is padded to three digits, since 15 would otherwise read "0.15" instead of
    // "0.015".
    QString text = QStringLiteral("%1.%2").arg(thousandths / 1000).arg(thousandths % 1000, 3, 10, QLatin1Char('0'));
    // The decimal point stops this loop, so zeros of the whole part survive: 10000 goes from
    // "10.000" to "10." and then to "10".
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString bracket(const QString &name) { return QStringLiteral("【%1】").arg(name); }

} // namespace

QString SafetyWarning::kindText(Kind kind)
{
    // There is no default label, so a compiler can warn when a new kind has no text here; a value
    // outside the enum gives an empty string.
    switch (kind) {
    case Kind::Incompatible18: return QStringLiteral("十八反");
    case Kind::Incompatible19: return QStringLiteral("十九畏");
    case Kind::Taboo: return QStringLiteral("taboo");
    case Kind::Pregnancy: return QStringLiteral("pregnancy");
    case Kind::Dose: return QStringLiteral("dose");
    case Kind::Toxicity: return QStringLiteral("toxicity");
    }
    return {};
}

QString SafetyWarning::levelText(Level level)
{
    switch (level) {
    case Level::Block: return QStringLiteral("block");
    case Level::Warn: return QStringLiteral("warn");
    case Level::Info: return QStringLiteral("info");
    }
    return {};
}

// Only references are kept, so the rules, the catalogue and the alias list must outlive the
// checker.
SafetyChecker::SafetyChecker(const HerbRules &rules, const HerbPriceCatalogue &catalogue, const AliasList &aliases)
    : m_rules(rules)
    , m_catalogue(catalogue)
    , m_aliases(aliases)
{
}

// The order of the passes is the order of the warnings: pairs first, then doses, taboos and
// pregnancy, and within a pass by row. One herb can appear in several of them.
QList<SafetyWarning> SafetyChecker::check(const QList<RxHerb> &herbs, const PatientFacts &patient) const
{
    QList<SafetyWarning> out;
    checkPairs(herbs, out);
    checkDoses(herbs, out);
    checkTaboos(herbs, patient, out);
    checkPregnancy(herbs, patient, out);
    return out;
}

bool SafetyChecker::ofChildBearingAge(const PatientFacts &patient)
{
    if (patient.gender != u"女")
        return false;
    // Only the digits at the start count, so "28岁" gives 28. Text without leading digits is
    // refused, and a number too large for an int becomes 0, which falls outside the range.
    qsizetype digits = 0;
    while (digits < patient.age.size() && patient.age[digits].isDigit())
        ++digits;
    const int age = patient.age.left(digits).toInt();
    return digits > 0 && age >= 15 && age <= 49;
}

// Every pair of rows, of one pad or across both, whose herbs are incompatible;
// a pair of herbs is named once however many rows hold them.
void SafetyChecker::checkPairs(const QList<RxHerb> &herbs, QList<SafetyWarning> &out) const
{
    QSet<std::pair<QString, QString>> named;
    for (qsizetype i = 0; i < herbs.size(); ++i) {
        // Only the earlier row's partners are looked up, so a pair is found in either row order
        // only if the rules list it under both herbs.
        const QHash<QString, QString> *partners = m_rules.partners(herbs[i].herbId);
        if (!partners)
            continue;
        for (qsizetype j = i + 1; j < herbs.size(); ++j) {
            const auto kind = partners->constFind(herbs[j].herbId);
            if (kind == partners->constEnd())
                continue;
            // The smaller id comes first, so rows holding B then A give the same key as A then B.
            // The key refers to the ids inside herbs, and the set stores its own copies.
            const auto key = std::minmax(herbs[i].herbId, herbs[j].herbId);
            if (named.contains(key))
                continue;
            // Only the first pair of rows is reported: with A, B, A in rows 0 to 2, the warning
            // names rows 0 and 1, and the pair of rows 1 and 2 is skipped.
            named.insert(key);
            // Every kind other than 十八反 is classed as Incompatible19, while the message quotes the
            // kind as the rules give it.
            const bool eighteen = *kind == u"十八反";
            out.append({eighteen ? Kind::Incompatible18 : Kind::Incompatible19, Level::Block,
                        {herbs[i].name, herbs[j].name},
                        QStringLiteral("%1 与 %2 违反中药 %3原则，不宜同用").arg(bracket(herbs[i].name), bracket(herbs[j].name), *kind),
                        {{herbs[i].order, herbs[i].row}, {herbs[j].order, herbs[j].row}}});
        }
    }
}

// Each row's dose against its herb's maximum (doses in grams only): above it a
// toxic herb blocks and another herb warns; a toxic herb within it is marked.
void SafetyChecker::checkDoses(const QList<RxHerb> &herbs, QList<SafetyWarning> &out) const
{
    for (const RxHerb &h : herbs) {
        const HerbRules::Safety *safety = m_rules.safety(h.herbId);
        if (!safety)
            continue;
        const bool toxic = safety->grade != HerbRules::Grade::None;
        // A dose in another unit, or one that does not parse, stays empty and is not compared with
        // the maximum. A toxic herb then still gets its Info mark below.
        const std::optional<qint64> dose = h.unit == u"g" ? decimal::parse(h.dose, HerbRules::DoseDigits) : std::nullopt;
        const QString grade = HerbRules::gradeText(safety->grade);
        const QList<std::pair<int, int>> rows{{h.order, h.row}};
        // A dose equal to the maximum passes. With a maximum of 10 g, a dose of 12 g gives a Dose
        // warning for an ordinary herb and a blocking Toxicity warning for a toxic one.
        if (dose && safety->maxDose && *dose > *safety->maxDose) {
            const QString text = QStringLiteral("%1%2剂量 %3g 超过最大量 %4g")
                                     .arg(bracket(h.name), toxic ? QStringLiteral("（%1）").arg(grade) : QString(), gramsText(*dose),
                                          gramsText(*safety->maxDose));
            out.append({toxic ? Kind::Toxicity : Kind::Dose, toxic ? Level::Block : Level::Warn, {h.name}, text, rows});
        } else if (toxic) {
            // The maximum is added to the mark only when the rules give one.
            const QString limit = safety->maxDose ? QStringLiteral("，最大量 %1g").arg(gramsText(*safety->maxDose)) : QString();
            out.append({Kind::Toxicity, Level::Info, {h.name}, QStringLiteral("%1%2%3").arg(bracket(h.name), grade, limit), rows});
        }
    }
}

// A herb's taboo findings by exact id against the entered findings.
void SafetyChecker::checkTaboos(const QList<RxHerb> &herbs, const PatientFacts &patient, QList<SafetyWarning> &out) const
{
    if (patient.findingIds.isEmpty())
        return;
    for (const RxHerb &h : herbs) {
        const CatalogueItem *item = m_catalogue.herb(h.herbId);
        if (!item || item->taboo.isEmpty())
            continue;
        // Ids are trimmed after the split, so a blank after a comma does not prevent a match. Each
        // matching finding gives its own warning, so one herb can be named several times.
        for (const QString &id : item->taboo.split(u',', Qt::SkipEmptyParts)) {
            const QString findingId = id.trimmed();
            if (!patient.findingIds.contains(findingId))
                continue;
            // A finding without a name is shown by its id, so the message still says which finding
            // is meant.
            QString finding = m_aliases.GetSymNameById(findingId);
            if (finding.isEmpty())
                finding = findingId;
            out.append({Kind::Taboo, Level::Warn, {h.name}, QStringLiteral("%1 不宜用 %2").arg(bracket(finding), bracket(h.name)),
                        {{h.order, h.row}}});
        }
    }
}

// With a pregnancy finding entered, every herb forbidden or to be used with
// caution in pregnancy warns; for a woman of child-bearing age without one, the
// forbidden herbs are marked as a caution.
void SafetyChecker::checkPregnancy(const QList<RxHerb> &herbs, const PatientFacts &patient, QList<SafetyWarning> &out) const
{
    bool pregnant = false;
    for (const QString &id : patient.findingIds)
        pregnant = pregnant || m_rules.isPregnancyFinding(id);
    // An entered pregnancy finding takes precedence over the age rule, so a herb gets either the
    // warning or the milder mark, not both.
    const bool childBearing = !pregnant && ofChildBearingAge(patient);
    if (!pregnant && !childBearing)
        return;
    for (const RxHerb &h : herbs) {
        const HerbRules::Safety *safety = m_rules.safety(h.herbId);
        if (!safety || safety->pregnancy == HerbRules::Pregnancy::None)
            continue;
        const QString cls = HerbRules::pregnancyText(safety->pregnancy);
        // With a finding, the text carries the herb's own class. Without one, only forbidden herbs
        // are marked, and those to be used with caution pass silently.
        if (pregnant)
            out.append({Kind::Pregnancy, Level::Warn, {h.name}, QStringLiteral("%1孕妇%2").arg(bracket(h.name), cls), {{h.order, h.row}}});
        else if (safety->pregnancy == HerbRules::Pregnancy::Forbidden)
            out.append({Kind::Pregnancy, Level::Info, {h.name}, QStringLiteral("%1孕妇禁用，育龄女性请确认未妊娠").arg(bracket(h.name)),
                        {{h.order, h.row}}});
    }
}
