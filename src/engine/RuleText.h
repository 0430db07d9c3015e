#pragma once

#include <QString>
#include <QStringView>
#include <QtMath>

#include <array>
#include <optional>

// Reading helpers for the coded rule texts of a syndrome.
namespace rules {

constexpr int MainGroupSlots = 15;    // groups of SymIdStr, ORValue and Weight
constexpr int AlternativeGroups = 10; // groups read in one alternative
constexpr int CardinalGroups = 5;     // groups read in CardinalSymptom
constexpr int FlagPositions = 15;     // alternatives that may carry a decisive flag

// Column names used in error messages (as in the `syn` table).
inline const QString DecWeightColumn = QStringLiteral("DecWeightSymIdStr");
inline const QString DifferentialColumn = QStringLiteral("DifferentialDiagnosisIdStr");
inline const QString TestResultColumn = QStringLiteral("TestResultSymIdStr");
inline const QString SymModColumn = QStringLiteral("SymModIdStr");
inline const QString CardinalColumn = QStringLiteral("CardinalSymptomIdStr");
inline const QString MatchModFlagColumn = QStringLiteral("MatchModFlag");
inline const QString MatchTestResultFlagColumn = QStringLiteral("MatchTestResultFlag");

// A rule text that cannot be read; ends the analysis with message().
struct RuleDataError
{
    int syndromeId;
    QString column;
    QString detail;

    QString message() const;
};

// The tag that opens group idx (1..15) in "-" + SymIdStr: "-11" ... "-f1".
QString groupTag(int idx);

// The block of group idx (1..15) inside dashed, which is "-" + SymIdStr: from the group's
// tag up to the tag of the next group (or the end); empty when the tag is missing.
QStringView groupBlock(QStringView dashed, int idx);

// The character at a 0-based position, or a null character outside the text.
inline QChar charAt(QStringView s, qsizetype i)
{
    return i >= 0 && i < s.size() ? s[i] : QChar();
}

// The blocks of all groups at once (index 1..15), found in one pass: the same as groupBlock.
std::array<QStringView, MainGroupSlots + 1> groupBlocks(QStringView dashed);

// The group of a group character: "1"-"9" are 1-9, "a"-"f" are 10-15; anything else 0.
int chrToInt(QChar c);

// A decimal number of one or more characters, every one a digit "0"-"9"; nullopt otherwise
// (also for an empty text).
std::optional<int> digits(QStringView text);

// A scoring group "R SS CCCCC CCCCC ...": its requirement digit, its score and the text of its codes.
struct GroupHeader
{
    int requirement;
    int score;
    QStringView codes;
};

// Reads the head of group number (1-based) of a rule column; throws RuleDataError when the
// requirement or the score is not a number.
GroupHeader readGroupHeader(QStringView group, int number, int syndromeId, const QString &column);

// The decisive flag digit at a 1-based position of a flag text; throws when it is not a digit.
int readFlag(QStringView flags, int position, int syndromeId, const QString &column);

// The last steps of the main score once every matched finding has been counted: each group
// slot (1..15) with an OR digit and a count not excluded adds its rate, then the additions,
// then the bonus of at least five groups all full. Returns the score and the matched count.
// Reads the OR digit and the rate of group slots 1..15 from ORValue and Weight into orDigit and
// rate (16 entries each, slot 0 unused). False at the first slot whose characters are not digits
// (a slot whose rate has one character takes that digit; none is not a digit).
bool readGroupSlots(QStringView orValue, QStringView weight, int *orDigit, int *rate);

// What the main score reads around a finding code found first at position p of SymIdStr:
// the weight digit two places before it (0 when that is not a digit) and the group of the
// character five places before it (0 when that is not a group character).
struct UnitMark
{
    int weight;
    int group;
};

inline UnitMark unitAt(QStringView symIdStr, qsizetype p)
{
    const QChar weight = charAt(symIdStr, p - 2);
    return {weight >= u'0' && weight <= u'9' ? weight.unicode() - u'0' : 0, chrToInt(charAt(symIdStr, p - 5))};
}

// Counts one matched finding: its weight digit is added; its group counts it, and is excluded
// (count -15) when the group's requirement is unmet (mustMet(group) false); a code that is
// also in the chief finding adds a fifth of a group rate of at least 8 per finding.
template<typename MustMet>
void countMatch(UnitMark unit, bool inChief, const int *orDigit, const int *rate, int *count, int &additions,
                MustMet mustMet)
{
    additions += unit.weight;
    const int g = unit.group;
    if (g == 0)
        return;
    ++count[g];
    if (count[g] >= 0 && !mustMet(g))
        count[g] = -15;
    if (inChief && orDigit[g] > 0 && rate[g] / orDigit[g] >= 8)
        additions += qRound(rate[g] / orDigit[g] * 0.2);
}

struct MainScore
{
    int rate = 0;
    int count = 0;
};
MainScore settleGroups(const int *orDigit, const int *rate, const int *count, int additions, int matchSymIdFlag);

} // namespace rules
