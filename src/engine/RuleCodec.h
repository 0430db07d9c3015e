#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>

// The coded rule texts of the knowledge base: the knowledge compiler writes them with the
// writers below, the scoring and the formula-group test read them with the readers, and the
// knowledge linter checks them against the same layout. Nothing else knows their shape.
//
//   code            an id left-padded with "0" to five characters (FmtId)
//   SymIdStr        units of ten characters joined by "-"; a unit is the group character
//                   ("1".."9", "a".."f" for groups 1..15), "1" in the first unit of its group
//                   and "0" in the others, the group's requirement digit, the finding's weight
//                   digit, a filler the scoring never reads, the finding's code
//   ORValue/Weight  per group its OR digit / its two-digit rate
//   scoring group   requirement digit, two-digit score, codes ("R SS CCCCC CCCCC ...");
//                   groups joined by "-", the alternatives of a rule joined by "&"
//   flags           one decisive digit per alternative
//   herb list       entries "id,name,dose,unit" joined by "|"
//   group rule      ids: groups joined by ","; a group of several codes is wrapped in
//                   parentheses and its codes joined by "-"; idsNum: per group the number
//                   of its codes that must be present, joined by ","
namespace rules {

// --- codes -------------------------------------------------------------------------

inline constexpr qsizetype CodeLength = 5;

// FmtId: the code of an id. An id of five or more characters stays as it is; one longer than
// five fits no rule text.
QString FmtId(const QString &id);
QString FmtId(int id);

// The id of a code: exactly five characters "0"-"9"; nullopt otherwise.
std::optional<int> readCode(QStringView code);

// Calls visit(code) for every five characters of codes, the last one possibly shorter.
template<typename Visit>
void forEachCode(QStringView codes, Visit visit)
{
    for (qsizetype i = 0; i < codes.size(); i += CodeLength)
        visit(codes.mid(i, CodeLength));
}

// A decimal number of one or more characters, every one a digit "0"-"9"; nullopt otherwise
// (also for an empty text and for a number beyond the range of int).
std::optional<int> digits(QStringView text);

// The character at a 0-based position, or a null character outside the text.
inline QChar charAt(QStringView s, qsizetype i)
{
    return i >= 0 && i < s.size() ? s[i] : QChar();
}

// --- the main finding string --------------------------------------------------------

inline constexpr int MainGroupSlots = 15; // groups of SymIdStr, ORValue and Weight
inline constexpr int RequireAll = 9;      // requirement digit: every finding of the group
inline constexpr QChar UnitSeparator = u'-';
inline constexpr QChar FirstUnitMark = u'1';
inline constexpr QChar LaterUnitMark = u'0';
// Stands between the digits of a unit and its code, so that no five digits of the string
// other than a code ever read as a code.
inline constexpr QChar CodeFiller = u'x';

// Positions inside a unit.
inline constexpr qsizetype GroupAt = 0;
inline constexpr qsizetype MarkAt = 1;
inline constexpr qsizetype RequirementAt = 2;
inline constexpr qsizetype WeightAt = 3;
inline constexpr qsizetype FillerAt = 4;
inline constexpr qsizetype CodeAt = 5;
inline constexpr qsizetype UnitLength = CodeAt + CodeLength;

// The character of group 1..15 ("1".."9", "a".."f").
QChar groupChar(int group);

// The group of a group character; 0 for any other character.
int chrToInt(QChar c);

struct MainUnit
{
    int group = 1;
    bool first = true;   // the first unit of its group, which carries the group's requirement
    int requirement = 0; // 0: none; 1..8: that many findings of the group; RequireAll: every one
    int weight = 0;      // added when the finding matches
    int id = 0;
};

QString writeUnit(const MainUnit &unit);
QString joinUnits(const QStringList &units);

// A unit read field by field: each field that does not read is empty. Nullopt when the text
// is not ten characters long.
struct UnitFields
{
    int group = 0; // 0: not a group character
    std::optional<bool> first;
    std::optional<int> requirement;
    std::optional<int> weight;
    QChar filler;
    QStringView code;
};
std::optional<UnitFields> readUnit(QStringView unit);

// The scoring reads the main string as "-" + SymIdStr, in which every unit follows a "-":
// the tag "-g1" opens group g, and a group's block runs from its tag to the next group's.
QString dashedUnits(const QString &symIdStr);

// The tag that opens group idx (1..15) in the dashed units: "-11" ... "-f1".
QString groupTag(int idx);

// The block of group idx (1..15) inside dashed: from the group's tag up to the tag of the
// next group (or the end); empty when the tag is missing.
QStringView groupBlock(QStringView dashed, int idx);

// The blocks of all groups at once (index 1..15), found in one pass: the same as groupBlock.
std::array<QStringView, MainGroupSlots + 1> groupBlocks(QStringView dashed);

// The requirement character of a block: the one of its first unit.
inline QChar blockRequirement(QStringView block)
{
    return charAt(block, 1 + RequirementAt);
}

// Calls visit(requirement, code) for each unit of a block, reading every unit at the
// positions of a well-formed one.
template<typename Visit>
void forEachBlockUnit(QStringView block, Visit visit)
{
    for (qsizetype k = 0; k < block.size(); k += 1 + UnitLength) {
        const QStringView unit = block.mid(k, 1 + UnitLength);
        visit(charAt(unit, 1 + RequirementAt), unit.mid(1 + CodeAt, CodeLength));
    }
}

// What the main score reads around a finding code found first at position p of SymIdStr:
// the weight digit of its unit (0 when that is not a digit) and the group of the unit's
// group character (0 when that is not a group character).
struct UnitMark
{
    int weight;
    int group;
};

inline UnitMark unitAt(QStringView symIdStr, qsizetype p)
{
    const QChar weight = charAt(symIdStr, p - CodeAt + WeightAt);
    return {weight >= u'0' && weight <= u'9' ? weight.unicode() - u'0' : 0,
            chrToInt(charAt(symIdStr, p - CodeAt + GroupAt))};
}

// ORValue and Weight: one OR digit and a two-digit rate per group.
inline constexpr qsizetype RateLength = 2;
void appendGroupSlot(QString &orValue, QString &weight, int orDigit, int rate);

// Reads the OR digit and the rate of group slots 1..15 from ORValue and Weight into orDigit and
// rate (16 entries each, slot 0 unused). False at the first slot whose characters are not digits
// (a slot whose rate has one character takes that digit; none is not a digit).
bool readGroupSlots(QStringView orValue, QStringView weight, int *orDigit, int *rate);

// --- scoring groups -----------------------------------------------------------------

inline constexpr int AlternativeGroups = 10; // groups read in one alternative
inline constexpr int CardinalGroups = 5;     // groups read in CardinalSymptom
inline constexpr int FlagPositions = 15;     // alternatives that may carry a decisive flag
inline constexpr qsizetype ScoreLength = 2;
inline constexpr qsizetype GroupHeadLength = 1 + ScoreLength; // requirement digit and score
inline constexpr QChar GroupSeparator = u'-';
inline constexpr QChar AlternativeSeparator = u'&';

QString writeScoringGroup(int requirement, int score, const QList<int> &ids);
QString joinGroups(const QStringList &groups);
QString joinAlternatives(const QStringList &alternatives);

// The groups of an alternative and the alternatives of a rule, split the way the program
// has always read its stored lists.
QStringList splitGroups(QStringView alternative);
QStringList splitAlternatives(QStringView rule);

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

// A scoring group's requirement digit, its score and the text of its codes.
struct GroupHeader
{
    int requirement;
    int score;
    QStringView codes;
};

// Reads the head of group number (1-based) of a rule column; throws RuleDataError when the
// requirement or the score is not a number.
GroupHeader readGroupHeader(QStringView group, int number, int syndromeId, const QString &column);

QChar flagChar(bool decisive);

// The decisive flag digit at a 1-based position of a flag text; throws when it is not a digit.
int readFlag(QStringView flags, int position, int syndromeId, const QString &column);

// --- herb lists -----------------------------------------------------------------------

inline constexpr QChar HerbSeparator = u'|';
inline constexpr QChar HerbFieldSeparator = u',';
inline constexpr int HerbFields = 4;

struct HerbEntry
{
    QString id;
    QString name;
    QString dose;
    QString unit;
};

QString writeHerbList(const QList<HerbEntry> &herbs);

// The entries of a herb list as the program reads them, each as its text, and their list.
QStringList herbEntries(const QString &list);
QString joinHerbEntries(const QStringList &entries);

// The first four fields of an entry; nullopt when it has fewer.
std::optional<HerbEntry> readHerbEntry(const QString &entry);

// --- formula-group rules ------------------------------------------------------------------

inline constexpr int RuleGroupSlots = 15; // groups read of a rule
inline constexpr QChar RuleGroupSeparator = u',';
inline constexpr QChar RuleCodeSeparator = u'-';
inline constexpr QChar RuleGroupOpen = u'(';
inline constexpr QChar RuleGroupClose = u')';

// One group of a rule: findings of which at least `least` must be present.
struct RuleGroup
{
    QList<int> ids;
    int least = 0;
};

// The two columns of a rule.
struct GroupRuleText
{
    QString ids;
    QString idsNum;
};

GroupRuleText writeGroupRule(const QList<RuleGroup> &groups);

// The codes of the first 15 groups of ids.
QList<QStringList> readRuleGroups(const QString &ids);

// The first 15 numbers of idsNum; nullopt at one that is not an integer, which goes to *bad.
std::optional<QList<int>> readRuleNumbers(const QString &idsNum, QString *bad);

} // namespace rules
