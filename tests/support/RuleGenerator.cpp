/*
 * Produces random syndromes and scoring requests within the limits of a Shape. table() assembles
 * each syndrome from the rule texts of mainRule(), scoringGroups() and alternatives(), and passes
 * most of them through damage(), which acts only on syndromes chosen as malformed. All choices
 * draw from one random engine, so the same seed and the same calls repeat the same data in a
 * build, while adding or reordering a draw changes everything after it.
 */
#include "support/RuleGenerator.h"

#include "engine/RuleCodec.h"

RuleGenerator::RuleGenerator(quint32 seed, Shape shape)
    : m_random(seed)
    , m_shape(shape)
{
}

int RuleGenerator::pick(int low, int high)
{
    // Both ends are included, and low must not exceed high.
    return std::uniform_int_distribution<int>(low, high)(m_random);
}

bool RuleGenerator::chance(double p)
{
    // The drawn number is never below 0, so a chance of 0.0 never comes true.
    return std::uniform_real_distribution<double>(0, 1)(m_random) < p;
}

QString RuleGenerator::digits(int value, int width)
{
    // Pads but does not cut: 7 at width 2 gives "07", while 123 would stay "123".
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

QString RuleGenerator::code()
{
    return rules::FmtId(pick(1, m_shape.vocabulary));
}

QString RuleGenerator::mainRule(int groups, QString &orValue, QString &weight)
{
    QStringList units;
    for (int g = 0; g < groups; ++g) {
        const int count = pick(1, m_shape.maxUnits);
        // About 60% of the groups get 0, 32% a number up to their unit count, and 8% get 9, which
        // is more than a group holds under the default shape.
        const int requirement = chance(0.6) ? 0 : (chance(0.8) ? pick(1, count) : 9);
        for (int u = 0; u < count; ++u) {
            // One unit in ten draws its own digit, so units of one group can disagree.
            const int ownRequirement = chance(0.9) ? requirement : pick(0, 9);
            // A unit is the group character, 1 for the group's first unit or 0 for the others, the
            // requirement, two random digits and a code. Groups beyond MainGroupSlots wrap round
            // to the first character again.
            units << rules::groupChar(g % rules::MainGroupSlots + 1) + QString(u == 0 ? QStringLiteral("1") : QStringLiteral("0"))
                             + QString::number(ownRequirement) + QString::number(pick(0, 9))
                             + QString::number(pick(0, 9)) + code();
        }
        // Each group adds one digit here and two to the weight, so both texts stay aligned with
        // the groups: three groups give 3 and 6 characters.
        orValue += QString::number(pick(0, qMin(count, 3)));
        weight += digits(pick(0, 99), 2);
    }
    return units.join(QLatin1Char('-'));
}

QString RuleGenerator::scoringGroups(int groups)
{
    QStringList parts;
    for (int g = 0; g < groups; ++g) {
        const int count = pick(1, 3);
        // A group starts with one digit and a two-digit number, followed by its codes with no
        // separator: 2 and 7 give "207" before the first code.
        QString group = QString::number(chance(0.5) ? 0 : pick(1, count)) + digits(pick(0, 40), 2);
        for (int c = 0; c < count; ++c)
            group += code();
        parts << group;
    }
    return parts.join(QLatin1Char('-'));
}

QString RuleGenerator::alternatives()
{
    QStringList alternatives;
    const int count = pick(0, m_shape.maxAlternatives);
    for (int a = 0; a < count; ++a)
        alternatives << scoringGroups(pick(1, 3));
    return alternatives.join(QLatin1Char('&'));
}

// Damage of the kinds knowledge authors make: stray characters, lost or doubled
// separators, cut texts.
QString RuleGenerator::damage(QString text)
{
    // m_damaging is tested first, so undamaged syndromes use up no random number here.
    if (!m_damaging || !chance(0.4))
        return text;
    static const QString strays = QStringLiteral("x-&,0 9\"\nA\u75c7a5");
    switch (pick(0, 3)) {
    case 0:
        // An empty text has no character to replace, and pick(0, -1) would be an invalid range.
        if (!text.isEmpty())
            text[pick(0, int(text.size()) - 1)] = strays[pick(0, int(strays.size()) - 1)];
        break;
    case 1:
        text.insert(pick(0, int(text.size())), strays[pick(0, int(strays.size()) - 1)]);
        break;
    case 2:
        text.truncate(pick(0, int(text.size())));
        break;
    default:
        text.insert(pick(0, int(text.size())), chance(0.5) ? QStringLiteral("--") : QStringLiteral("&&"));
        break;
    }
    return text;
}

QList<TDisease> RuleGenerator::table(int count)
{
    QList<TDisease> table;
    table.reserve(count);
    for (int i = 0; i < count; ++i) {
        TDisease d;
        // Decided once per syndrome. Each text is then damaged with a chance of 0.4, so a chosen
        // syndrome may still come out whole.
        m_damaging = chance(m_shape.malformed);
        d.Id = chance(0.01) ? 0 : i + 1;
        d.Name = QStringLiteral("证候%1").arg(i + 1);
        const int groups = pick(1, m_shape.maxGroups);
        // mainRule() fills ORValue and Weight as well, so they can only be damaged after this
        // call.
        d.SymIdStr = damage(mainRule(groups, d.ORValue, d.Weight));
        d.ORValue = damage(d.ORValue);
        d.Weight = damage(d.Weight);
        d.CardinalSymptom = chance(0.5) ? damage(scoringGroups(pick(1, 3))) : QString();
        d.SymModIdStr = damage(alternatives());
        QString flags;
        for (int a = 0; a < m_shape.maxAlternatives; ++a)
            flags += chance(0.3) ? QStringLiteral("1") : QStringLiteral("0");
        d.MatchModFlagStr = chance(0.7) ? damage(flags) : QString();
        d.DecWeightSymIdStr = chance(0.3) ? damage(alternatives()) : QString();
        d.DifferentialDiagnosis = chance(0.3) ? damage(alternatives()) : QString();
        const int deps = m_shape.departments;
        d.Dep1 = QString::number(pick(1, deps));
        d.Dep2 = chance(0.5) ? damage(QStringLiteral("%1,%2").arg(pick(1, deps)).arg(pick(1, deps))) : QString();
        d.Tre = QStringLiteral("治法%1").arg(i);
        d.Pre = QStringLiteral("%1,方%1").arg(i);
        d.AcuId = i % 7;
        d.reference = QStringLiteral("来源%1").arg(i % 5);
        table.append(d);
    }
    return table;
}

ScoreRequest RuleGenerator::request(int codeCount)
{
    ScoreRequest request;
    for (int i = 0; i < codeCount; ++i) {
        QString c = code();
        // Only shapes with malformed rules get odd codes: about one in twenty is cut to at most
        // four characters or gains a digit.
        if (m_shape.malformed > 0 && chance(0.05))
            c = chance(0.5) ? c.left(pick(1, 4)) : c + QString::number(pick(0, 9));
        request.codes << c;
    }
    QStringList deps;
    for (int d = 1; d <= m_shape.departments; ++d) {
        if (chance(0.7))
            deps << QString::number(d);
    }
    request.depStr = deps.join(QLatin1Char(','));
    // Half the requests have no chief finding. The others mostly take one of their own codes, or a
    // random one that may not be among them, which is also the fallback when there are no codes.
    if (chance(0.5))
        request.chief = chance(0.7) && !request.codes.isEmpty() ? request.codes[pick(0, codeCount - 1)] : code();
    request.sortType = pick(0, 1);
    request.outCountLmt = chance(0.2) ? pick(0, 3) : pick(4, 40);
    request.outPreLmt = chance(0.2) ? pick(-5, 5) : pick(10, 40);
    return request;
}
