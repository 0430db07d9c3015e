#pragma once

#include "engine/RuleCodec.h"
#include "engine/ScoreExplanation.h"

#include <array>
#include <type_traits>

// Collects the terms of one syndrome while it is being scored. The scoring takes a trace
// only when an explanation is asked for; without one it records nothing.
class ScoreTrace
{
public:
    explicit ScoreTrace(int syndromeId) : m_syndromeId(syndromeId) {}

    // A finding of the main rule: counted in group (0: in none), with its weight and chief bonus.
    void finding(int group, const QString &code, int weight, int chiefBonus);
    // A group of the main rule settled with points; adds its term when it counted a finding.
    void group(int group, int points, int fullRate, int fillCount, bool excluded);
    void allGroupsFull(int points);
    // The main rule is decisive: its score becomes 150, points more than it was.
    void mainDecisive(int points);

    // A term for a scoring-group text (an alternative, or the chief findings) whose codes are
    // those of its first maxGroups groups for which isMember(group header, code) holds.
    template<typename Member>
    void rule(ScoreTerm::Kind kind, int points, int number, QStringView groups, int maxGroups, const QString &column,
              Member isMember)
    {
        ScoreTerm term{kind, points, {}, number};
        const QStringList parts = rules::splitGroups(groups);
        for (int i = 0; i < parts.size() && i < maxGroups; ++i) {
            const rules::GroupHeader head = rules::readGroupHeader(parts[i], i + 1, m_syndromeId, column);
            rules::forEachCode(head.codes, [&](QStringView code) {
                if (isMember(head, code) && !term.codes.contains(code))
                    term.codes.append(code.toString());
            });
        }
        add(std::move(term));
    }

    // The chief complaint's codes found in the required groups of the chief findings.
    void chiefComplaint(const QString &cardinalRule, const QStringList &chiefCodes);
    // The chief findings' term: the patient's codes among them (isListed) and the penalty (0 or less).
    template<typename Listed>
    void cardinal(int points, const QString &cardinalRule, Listed isListed)
    {
        rule(ScoreTerm::Cardinal, points, 0, cardinalRule, rules::CardinalGroups, rules::CardinalColumn,
             [&](const rules::GroupHeader &, QStringView code) { return isListed(code); });
    }

    // A decisive bonus that sets the score to 150 from total, named by the codes of the
    // alternative of kind `by` that decided it.
    void decisive(int total, ScoreTerm::Kind by);

    ScoreExplanation take() { return std::move(m_explanation); }

private:
    void add(ScoreTerm term) { m_explanation.terms.append(std::move(term)); }

    int m_syndromeId;
    ScoreExplanation m_explanation;
    std::array<QStringList, rules::MainGroupSlots + 1> m_groupCodes; // findings counted per group
};

// The trace type of a scoring that explains nothing. Scoring code templated on the trace type
// records only into a ScoreTrace, so with NoTrace it is compiled without any recording.
struct NoTrace
{
};

template<typename Trace>
inline constexpr bool recordsTerms = std::is_same_v<Trace, ScoreTrace>;
