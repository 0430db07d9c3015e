#pragma once

#include <QString>
#include <QStringView>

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
struct MainScore
{
    int rate = 0;
    int count = 0;
};
MainScore settleGroups(const int *orDigit, const int *rate, const int *count, int additions, int matchSymIdFlag);

} // namespace rules
