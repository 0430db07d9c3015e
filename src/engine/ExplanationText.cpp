/*
 * Turns the scored terms of one syndrome into the text lines of its card. The terms are sorted by
 * kind, and a group is written before the weights and chief bonuses, so that it can draw those of
 * its own findings onto its line. Terms drawn in this way are remembered by address and skipped
 * when their own turn comes; the others get a line of their own. The total follows after the
 * sorted lines. Names come from a function the caller passes in.
 */
#include "engine/ExplanationText.h"

#include "engine/AliasList.h"
#include "engine/MainScore.h"
#include "engine/RuleCodec.h"

#include <algorithm>

namespace explanation {

namespace {

// Where a kind's lines stand on the card.
int rank(ScoreTerm::Kind kind)
{
    switch (kind) {
    case ScoreTerm::ChiefComplaint:
        return 0;
    case ScoreTerm::Cardinal:
        return 1;
    case ScoreTerm::Group: // its line takes the weights and chief bonuses of its findings
        return 2;
    // These two share a rank and so keep their recorded order. It must stay above the rank of
    // Group: printed earlier, their terms would not yet be claimed by groupLine and would appear a
    // second time on the group's line.
    case ScoreTerm::FindingWeight:
    case ScoreTerm::ChiefBonus:
        return 3;
    case ScoreTerm::AllGroupsFull:
        return 4;
    case ScoreTerm::MainDecisive:
        return 5;
    case ScoreTerm::Bonus:
        return 6;
    case ScoreTerm::TestBonus:
        return 7;
    case ScoreTerm::Penalty:
        return 8;
    case ScoreTerm::Differential:
        return 9;
    case ScoreTerm::Decisive:
        return 10;
    }
    return 11;
}

QString signedPoints(int points)
{
    // A negative number brings its own minus sign; zero is shown as "+0".
    return points < 0 ? QString::number(points) : QStringLiteral("+%1").arg(points);
}

class Writer
{
public:
    Writer(const ScoreExplanation &explanation, const FindingName &name)
        : m_terms(explanation.terms)
        , m_name(name)
    {
    }

    QString nameOf(const QString &code) const
    {
        // An empty function is allowed here and leaves the codes as names; calling it without the
        // test would fail.
        const QString name = m_name ? m_name(code) : QString();
        return name.isEmpty() ? code : name;
    }

    QString names(const QStringList &codes) const
    {
        QStringList out;
        for (const QString &code : codes)
            out << nameOf(code);
        return out.join(u'、');
    }

    // A main-rule group with its findings, each with its own weight and chief bonus.
    QString groupLine(const ScoreTerm &group)
    {
        QString head;
        // Tested before fillCount, because an excluded group may still have a fill count and would
        // then be announced with its full rate.
        if (group.excluded)
            head = QStringLiteral("第%1组（必备症状不足，不计组分）").arg(group.group);
        else if (group.fillCount == 0)
            head = QStringLiteral("第%1组（不计组分）").arg(group.group);
        else
            head = QStringLiteral("第%1组（%2项满分%3）").arg(group.group).arg(group.fillCount).arg(group.fullRate);
        // Starts from the group's own points: 40 for a full group, with finding weights of 5 and
        // 4, ends at 49.
        int total = group.points;
        QStringList findings;
        for (const QString &code : group.codes) {
            QString finding = nameOf(code);
            // take also marks the term as shown, so it may be called only once for each listed
            // code. A result of 0 adds nothing to the text.
            if (const int weight = take(ScoreTerm::FindingWeight, group.group, code)) {
                finding += signedPoints(weight);
                total += weight;
            }
            if (const int bonus = take(ScoreTerm::ChiefBonus, group.group, code)) {
                finding += QStringLiteral("（主诉%1）").arg(signedPoints(bonus));
                total += bonus;
            }
            findings << finding;
        }
        return QStringLiteral("%1：%2 → %3").arg(head, findings.join(u'、')).arg(total);
    }

    QString line(const ScoreTerm &term)
    {
        const QString codes = names(term.codes);
        const QString points = signedPoints(term.points);
        switch (term.kind) {
        case ScoreTerm::ChiefComplaint:
            return QStringLiteral("主诉：%1（属本证主症）").arg(codes);
        case ScoreTerm::Cardinal:
            // Zero points stand for cardinal findings that are met; other values are written as a
            // shortfall with their points.
            if (term.points == 0)
                return codes.isEmpty() ? QStringLiteral("主症：符合") : QStringLiteral("主症：%1（符合）").arg(codes);
            return codes.isEmpty() ? QStringLiteral("主症不足：%1").arg(points)
                                   : QStringLiteral("主症不足（仅见%1）：%2").arg(codes, points);
        case ScoreTerm::Group:
            return groupLine(term);
        case ScoreTerm::FindingWeight: // a finding of no group; those of a group stand on its line
            return QStringLiteral("附加分：%1 %2").arg(codes, points);
        case ScoreTerm::ChiefBonus:
            return QStringLiteral("主诉加分：%1 %2").arg(codes, points);
        case ScoreTerm::AllGroupsFull:
            return QStringLiteral("各组全部满分：%1").arg(points);
        // settleGroups passes the trace the step from the score so far up to DecisiveScore, so the
        // line names the score reached and not the term's points.
        case ScoreTerm::MainDecisive:
            return QStringLiteral("主规则决定性符合：主分定为%1").arg(rules::DecisiveScore);
        case ScoreTerm::Bonus:
            return QStringLiteral("加分：%1 %2").arg(codes, points);
        case ScoreTerm::TestBonus:
            return QStringLiteral("检查加分：%1 %2").arg(codes, points);
        case ScoreTerm::Penalty:
            return QStringLiteral("减分：%1 %2").arg(codes, points);
        case ScoreTerm::Differential:
            return QStringLiteral("鉴别减分：%1 %2").arg(codes, points);
        case ScoreTerm::Decisive:
            return codes.isEmpty() ? QStringLiteral("决定性加分：定为%1分").arg(rules::DecisiveScore)
                                   : QStringLiteral("决定性加分（%1）：定为%2分").arg(codes).arg(rules::DecisiveScore);
        }
        return {};
    }

    QStringList lines()
    {
        QList<const ScoreTerm *> order;
        for (const ScoreTerm &term : m_terms)
            order << &term;
        // Stable, so that several groups or penalties stay in the order of the explanation.
        // Pointers are sorted because m_taken compares addresses, which copies would not share.
        std::stable_sort(order.begin(), order.end(),
                         [](const ScoreTerm *a, const ScoreTerm *b) { return rank(a->kind) < rank(b->kind); });
        QStringList out;
        for (const ScoreTerm *term : order) {
            // Tested at this late point because line() itself adds to m_taken while the groups are
            // written.
            if (!m_taken.contains(term))
                out << line(*term);
        }
        return out;
    }

private:
    // The points of the first term of kind for a finding of a group not yet shown on a group
    // line, marked as shown; 0 when there is none.
    int take(ScoreTerm::Kind kind, int group, const QString &code)
    {
        for (const ScoreTerm &term : m_terms) {
            // value(0) gives an empty string for a term without codes. Since a claimed term is
            // passed over, a code listed twice in a group cannot draw the same points twice.
            if (term.kind == kind && term.group == group && term.codes.value(0) == code && !m_taken.contains(&term)) {
                m_taken << &term;
                return term.points;
            }
        }
        return 0;
    }

    // Both references must outlive the Writer, and the list must not change while m_taken points
    // into it.
    const QList<ScoreTerm> &m_terms;
    const FindingName &m_name;
    QList<const ScoreTerm *> m_taken;
};

} // namespace

FindingName aliasNames(const AliasList &aliases)
{
    // The alias list is captured by reference and must outlive the returned function. A code that
    // cannot be read gives an empty name, so nameOf falls back to the code.
    return [&aliases](const QString &code) {
        const std::optional<int> id = rules::readCode(code);
        return id ? aliases.GetSymNameById(QString::number(*id)) : QString();
    };
}

QStringList lines(const ScoreExplanation &explanation, const FindingName &name)
{
    QStringList out = Writer(explanation, name).lines();
    // Added even when there are no terms, so the result has at least this line.
    out << QStringLiteral("合计：%1").arg(explanation.total());
    return out;
}

} // namespace explanation
