/*
 * Scores every syndrome of a table against the finding codes of one request and returns the best
 * candidates in order. GetIllBySymLst builds one ScoreContext, passes each syndrome to
 * scoreSyndrome and ranks what comes back. scoreSyndrome first filters by department and chief
 * finding, then reads the side rules through GetAddSymScore1, the main score through
 * GetSymRateAndCount, and last the cardinal requirements. Side rules look codes up as substrings
 * of the joined text, while the cardinal checks and ChkMustSym compare whole list entries. A rule
 * text that cannot be read throws RuleDataError, which ends the whole walk.
 */
#include "engine/ReferenceScorer.h"

#include "data/DelimitedText.h"
#include "engine/MainScore.h"
#include "engine/RuleCodec.h"
#include "engine/ScoreTrace.h"

#include <array>

namespace reference {

namespace {

using rules::RuleDataError;

// "In the text": a substring search in the list's text, the codes joined by line breaks.
bool inText(const QString &text, QStringView code)
{
    // An empty code must be refused here, because contains() is true for an empty needle. The line
    // breaks in the text keep a rule code from matching across the end of one finding and the
    // start of the next.
    return !code.isEmpty() && text.contains(code);
}

struct GroupCount
{
    // 0 means the group sets no condition.
    int requirement = 0;
    int score = 0;
    int count = 0;
};

// Reads up to maxGroups groups of a rule text, counting the codes that pass isMember.
template<typename Member>
QList<GroupCount> readGroups(const QString &rule, int maxGroups, int synId, const QString &column, Member isMember)
{
    QList<GroupCount> groups;
    const QStringList parts = rules::splitGroups(rule);
    // Groups past maxGroups are not even parsed, so a malformed one there raises no error.
    for (int i = 0; i < parts.size() && i < maxGroups; ++i) {
        const rules::GroupHeader head = rules::readGroupHeader(parts[i], i + 1, synId, column);
        GroupCount g{head.requirement, head.score, 0};
        rules::forEachCode(head.codes, [&](QStringView code) {
            // A code written twice in a group counts twice towards its requirement.
            if (isMember(code))
                ++g.count;
        });
        groups.append(g);
    }
    return groups;
}

// GetAddSymSocre: one alternative against the text of the finding list.
int GetAddSymSocre(const QString &alternative, const QString &text, int synId, const QString &column)
{
    const QList<GroupCount> read = readGroups(alternative, rules::AlternativeGroups, synId, column,
                                              [&](QStringView code) { return inText(text, code); });
    // Slots without a group stay all zero; such a slot neither fails the alternative nor adds a
    // score below.
    std::array<GroupCount, rules::AlternativeGroups> all{};
    for (int i = 0; i < read.size(); ++i)
        all[i] = read[i];
    int score = 0;
    for (const GroupCount &g : all) {
        // One unmet requirement voids the whole alternative, including scores already added. With
        // the groups "2300000100002" and "01000003", findings 1, 2 and 3 give 30 + 10 = 40, but
        // findings 1 and 3 alone give 0.
        if (g.requirement > 0 && g.count < g.requirement)
            return 0;
        // A group adds its score once, however many of its codes match; one without a requirement
        // needs at least one match.
        if (g.requirement > 0 || g.count > 0)
            score += g.score;
    }
    return score;
}

enum class Mode { Sum, Maximum };

struct AlternativeScore
{
    int score = 0;
    // -1 means no flag was read, which differs from a flag digit of 0.
    int flag = -1;
};

// What an alternative term is called in an explanation, and whether it adds or subtracts.
struct TermRole
{
    ScoreTerm::Kind kind;
    int sign;
};

// GetAddSymScore1: the alternatives of a rule text, summed or the best one with its flag. A trace
// gets a term for each alternative that counts (sum) or for the best one (maximum).
AlternativeScore GetAddSymScore1(const QString &rule, Mode mode, const QString &flags, const QString &text,
                                 int synId, const QString &column, const QString &flagColumn, TermRole role,
                                 ScoreTrace *trace)
{
    AlternativeScore result;
    if (rule.isEmpty())
        return result;
    const QStringList alternatives = rules::splitAlternatives(rule);
    const auto record = [&](int k, int score) {
        trace->rule(role.kind, role.sign * score, k + 1, alternatives[k], rules::AlternativeGroups, column,
                    [&](const rules::GroupHeader &, QStringView code) { return inText(text, code); });
    };
    int best = -1;
    for (int k = 0; k < alternatives.size(); ++k) {
        // An empty alternative ends the rule: those after it are neither scored nor checked for
        // errors.
        if (alternatives[k].isEmpty())
            break;
        const int score = GetAddSymSocre(alternatives[k], text, synId, column);
        if (mode == Mode::Sum) {
            result.score += score;
            if (trace && score > 0)
                record(k, score);
        } else if (score > result.score) {
            // Only a strictly higher score takes the lead, so the first of equal alternatives
            // wins, and a rule whose alternatives all score 0 keeps flag -1. The flag is read for
            // each new leader that has a position in the flag text, so a non-digit there throws
            // even if a later alternative overtakes it.
            result.score = score;
            best = k;
            const int position = k + 1;
            if (position <= rules::FlagPositions && flags.size() >= position)
                result.flag = rules::readFlag(flags, position, synId, flagColumn);
        }
    }
    // Recorded after the loop, since the leader may change until the last alternative has been
    // scored.
    if (trace && best >= 0)
        record(best, result.score);
    return result;
}

// ChkPrimarySymptom: some cardinal group with a requirement names a chief finding code.
bool ChkPrimarySymptom(const QStringList &chiefList, const TDisease &d)
{
    const QList<GroupCount> groups = readGroups(d.CardinalSymptom, rules::CardinalGroups, d.Id, rules::CardinalColumn,
                                                [&](QStringView code) { return chiefList.contains(code); });
    for (const GroupCount &g : groups) {
        // Groups without a requirement are passed over, even when they contain a chief code.
        if (g.requirement > 0 && g.count > 0)
            return true;
    }
    return false;
}

// MatchMustSym: whether the cardinal requirements are met, and the penalty when they are not.
bool MatchMustSym(const QStringList &codes, const TDisease &d, int &penalty)
{
    const QList<GroupCount> groups = readGroups(d.CardinalSymptom, rules::CardinalGroups, d.Id, rules::CardinalColumn,
                                                [&](QStringView code) { return codes.contains(code); });
    penalty = 0;
    bool passed = true;
    for (const GroupCount &g : groups) {
        // The penalty is the sum over all groups read, met ones included, so the loop must not
        // stop at the first unmet group. With scores 20 and 10 and only the second group unmet,
        // the penalty is 30.
        penalty += g.score;
        if (g.requirement > 0 && g.count < g.requirement)
            passed = false;
    }
    if (passed)
        penalty = 0;
    return passed;
}

// One hit is enough, either Dep1 as a whole or any entry of the comma-separated Dep2.
bool inDepartments(const TDisease &d, const QStringList &departments)
{
    if (departments.contains(d.Dep1))
        return true;
    const QStringList more = splitDelimited(d.Dep2, QLatin1Char(','));
    for (const QString &dep : more) {
        if (departments.contains(dep))
            return true;
    }
    return false;
}

// Keeps the list in descending order. Since it is already sorted, the number of entries ahead is
// the insertion index. With sortType 0 only the weight counts and a tie goes behind the earlier
// entries: a new 70 enters 90, 70, 70 at index 3. Otherwise SymCount breaks weight ties, and a
// full tie goes in front of the earlier entries.
void insertCandidate(QList<TIll> &list, const TIll &ill, int sortType)
{
    qsizetype position = 0;
    for (const TIll &other : list) {
        const bool ahead = sortType != 0
                ? other.SymWeight > ill.SymWeight || (other.SymWeight == ill.SymWeight && other.SymCount > ill.SymCount)
                : other.SymWeight >= ill.SymWeight;
        if (ahead)
            ++position;
    }
    list.insert(position, ill);
}

} // namespace

int ChkMustSym(int Idx, const QStringList &codeLst, const QString &SymLinkStr)
{
    // block is a view into s, so s has to stay alive until the last unit has been read.
    const QString s = rules::dashedUnits(SymLinkStr);
    const QStringView block = rules::groupBlock(s, Idx);
    const QChar requirement = rules::blockRequirement(block);
    // A missing block yields a null character, which falls below "1"; a group without a tag
    // therefore counts as met, as does one with requirement 0.
    if (requirement < u'1' || requirement > u'9')
        return 0;
    const int need = requirement.unicode() - u'0';
    int units = 0;
    int matched = 0;
    int matchedSame = 0;
    rules::forEachBlockUnit(block, [&](QChar unitRequirement, QStringView code) {
        ++units;
        if (codeLst.contains(code)) {
            ++matched;
            if (unitRequirement == requirement)
                ++matchedSame;
        }
    });
    // For 1 to 8, only matched units that carry the same requirement digit as the first unit
    // count: with digit 2 on three units, any two present suffice. For 9, every unit of the block
    // must be present, whatever digit it carries.
    const bool met = need < rules::RequireAll ? matchedSame >= need : matched == units;
    return met ? 0 : -1;
}

void GetSymRateAndCount(const QString &SymIdStr, const QString &SymOrValueStr, const QString &SymRateValueStr,
                        const QStringList &LstSymId, int &SymRate, int &SymCount,
                        const QString &ChiefComplainStr, int MatchSymIdFlag, ScoreTrace *trace)
{
    // One entry more than there are groups, so that group numbers 1..15 index directly; slots the
    // texts do not fill stay 0.
    std::array<int, rules::MainGroupSlots + 1> orDigit{};
    std::array<int, rules::MainGroupSlots + 1> rate{};
    std::array<int, rules::MainGroupSlots + 1> count{};
    // On this return SymRate and SymCount keep the caller's values, as the reset of SymCount comes
    // later.
    if (!rules::readGroupSlots(SymOrValueStr, SymRateValueStr, orDigit.data(), rate.data()))
        return; // a non-digit stops the main score here
    SymCount = 0;
    int additions = 0;
    for (const QString &code : LstSymId) {
        // Only the first place of a code in the string counts, so a code in two units is credited
        // to the earlier one. The guard is needed because indexOf finds an empty code at 0. A code
        // listed twice in LstSymId is counted twice.
        const qsizetype p = code.isEmpty() ? -1 : SymIdStr.indexOf(code);
        if (p < 0)
            continue;
        // The requirement check rescans the whole string, but countMatch asks for it only while
        // the group's count is not negative, that is, not already excluded.
        rules::countMatch(rules::unitAt(SymIdStr, p), ChiefComplainStr.contains(code), orDigit.data(), rate.data(), count.data(),
                          additions, [&](int g) { return ChkMustSym(g, LstSymId, SymIdStr) == 0; }, trace, code);
    }
    const rules::MainScore score = rules::settleGroups(orDigit.data(), rate.data(), count.data(), additions,
                                                       MatchSymIdFlag, trace);
    // The rate is added to what the caller passed in, while the count was reset above.
    SymRate += score.rate;
    SymCount += score.count;
}

// Splits and joins the request's lists once for all syndromes. The request is held by reference
// and must outlive the context.
ScoreContext::ScoreContext(const ScoreRequest &request)
    : request(request)
    , departments(splitDelimited(request.depStr, QLatin1Char(',')))
    , text(request.codes.join(QLatin1Char('\n')))
    , chief(splitDelimited(request.chief, QLatin1Char(',')))
{
}

std::optional<TIll> scoreSyndrome(const TDisease &d, const ScoreContext &context, ScoreTrace *trace)
{
    const ScoreRequest &request = context.request;
    const QString &chief = request.chief;
    // Fewer than ten characters cannot hold a single unit.
    if (d.Id == 0 || d.SymIdStr.size() < 10)
        return std::nullopt;
    if (!inDepartments(d, context.departments))
        return std::nullopt;
    // With a chief finding given, a syndrome without cardinal groups is dropped as well.
    if (!chief.isEmpty() && (d.CardinalSymptom.isEmpty() || !ChkPrimarySymptom(context.chief, d)))
        return std::nullopt;
    if (trace && !chief.isEmpty())
        trace->chiefComplaint(d.CardinalSymptom, context.chief);
    const QString &text = context.text;
    const int decWeight = GetAddSymScore1(d.DecWeightSymIdStr, Mode::Sum, {}, text, d.Id, rules::DecWeightColumn, {},
                                          {ScoreTerm::Penalty, -1}, trace).score;
    const int decRate = GetAddSymScore1(d.DifferentialDiagnosis, Mode::Maximum, {}, text, d.Id,
                                        rules::DifferentialColumn, {}, {ScoreTerm::Differential, -1}, trace).score;
    const AlternativeScore test = GetAddSymScore1(d.TestResultSymIdStr, Mode::Maximum, d.MatchTestResultFlag, text,
                                                  d.Id, rules::TestResultColumn, rules::MatchTestResultFlagColumn,
                                                  {ScoreTerm::TestBonus, 1}, trace);
    const AlternativeScore mod = GetAddSymScore1(d.SymModIdStr, Mode::Maximum, d.MatchModFlagStr, text, d.Id,
                                                 rules::SymModColumn, rules::MatchModFlagColumn,
                                                 {ScoreTerm::Bonus, 1}, trace);
    int symWeight = 0;
    int symCount = 0;
    GetSymRateAndCount(d.SymIdStr, d.ORValue, d.Weight, request.codes, symWeight, symCount, chief,
                       d.MatchSymIdFlag, trace);
    // With a main score of 60, bonuses of 20 and 10 and deductions of 15 and 5, this gives 70.
    symWeight += mod.score + test.score - decRate - decWeight;
    // The cardinal penalty is never negative, so a score already below the limit cannot recover.
    if (symWeight < request.outPreLmt)
        return std::nullopt;
    if (!d.CardinalSymptom.isEmpty()) {
        int penalty = 0;
        const bool passed = MatchMustSym(request.codes, d, penalty);
        if (trace)
            trace->cardinal(-penalty, d.CardinalSymptom, [&](QStringView code) { return request.codes.contains(code); });
        if (!passed) {
            symWeight -= penalty;
            if (symWeight < request.outPreLmt)
                return std::nullopt;
        }
    }
    int matchModFlag = mod.flag;
    // Only a test flag of 1 overrides; with any other value the flag of SymModIdStr stands.
    if (test.flag == 1)
        matchModFlag = 1;
    // Needed besides the limit, since outPreLmt may itself be zero or negative.
    if (symWeight <= 0)
        return std::nullopt;
    // The fixed score is set after both limit checks, so a decisive match still has to reach
    // outPreLmt on its own terms. The trace gets the sum before it is replaced.
    if (matchModFlag == 1) {
        if (trace)
            trace->decisive(symWeight, test.flag == 1 ? ScoreTerm::TestBonus : ScoreTerm::Bonus);
        symWeight = rules::DecisiveScore;
    }
    return TIll::fromDisease(d, symWeight, symCount, matchModFlag);
}

ScoreResult GetIllBySymLst(const QList<TDisease> &table, const ScoreRequest &request)
{
    ScoreResult result;
    const ScoreContext context(request);
    try {
        for (const TDisease &d : table) {
            std::optional<ScoreTrace> trace;
            // A fresh trace for each syndrome keeps the terms of rejected ones out of the next
            // explanation.
            if (request.explain)
                trace.emplace(d.Id);
            if (std::optional<TIll> ill = scoreSyndrome(d, context, trace ? &*trace : nullptr)) {
                if (trace)
                    ill->explanation = trace->take();
                insertCandidate(result.candidates, *ill, request.sortType);
            }
        }
    } catch (const RuleDataError &e) {
        // One unreadable rule discards the candidates found so far; the caller gets the message
        // and no partial ranking.
        result.candidates.clear();
        result.error = e.message();
        return result;
    }
    // Cut only after the full walk, because a later syndrome may still rank ahead. A negative
    // limit leaves an empty list.
    if (result.candidates.size() > request.outCountLmt)
        result.candidates.resize(qMax(0, request.outCountLmt));
    return result;
}

} // namespace reference
