/*
 * Scores a patient's finding codes against a whole syndrome table through inverted indexes instead
 * of walking each rule text. The constructor compiles the rules into flat arrays and posting
 * lists; GetIllBySymLst then marks the matched codes, counts them per rule group, collects the
 * main-rule hits and evaluates the touched syndromes. Syndromes with unreadable rules go through
 * the reference scorer. The const methods share scratch state that one run fills and clearScratch
 * empties, so runs on one index must not overlap. The index keeps a pointer to the table, which
 * must outlive it unchanged.
 */
#include "engine/SyndromeIndex.h"

#include "data/DelimitedText.h"
#include "engine/MainScore.h"
#include "engine/ReferenceScorer.h"
#include "engine/ScoreTrace.h"

#include <algorithm>
#include <array>

namespace {

constexpr qsizetype WindowLength = rules::CodeLength; // rule codes are read five characters at a time
// Five decimal digits have 100000 values, so a window's number can index an array directly.
constexpr quint32 WindowKeys = 100000;

} // namespace

// Packs a short text into one integer: 12 bits per character from the bottom, and the length in
// the top four bits, so that texts differing only in trailing null characters keep different keys.
// Five characters fill exactly 60 bits; a longer text or a character from 0x1000 up does not fit
// and goes to the wide map.
std::optional<quint64> SyndromeIndex::Dictionary::packedKey(QStringView text)
{
    if (text.size() > WindowLength)
        return std::nullopt;
    quint64 key = quint64(text.size()) << 60;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() >= 0x1000)
            return std::nullopt;
        key |= quint64(text[i].unicode()) << (12 * i);
    }
    return key;
}

// Returns the id of a text, giving an unknown one the next number in sequence. Ids serve as array
// indexes elsewhere, so arrays sized by the dictionary must be built after the last intern call.
quint32 SyndromeIndex::Dictionary::intern(QStringView text)
{
    const qint64 found = find(text);
    if (found >= 0)
        return quint32(found);
    if (const std::optional<quint64> key = packedKey(text))
        m_packed.emplace(*key, m_count);
    else
        m_wide.insert(text.toString(), m_count);
    return m_count++;
}

// Looks up without adding. The signed 64-bit result has room for each 32-bit id besides -1 for an
// unknown text. It must choose between the two maps by the same packedKey test as intern.
qint64 SyndromeIndex::Dictionary::find(QStringView text) const
{
    if (const std::optional<quint64> key = packedKey(text)) {
        const auto it = m_packed.find(*key);
        return it == m_packed.end() ? -1 : qint64(it->second);
    }
    const auto it = m_wide.constFind(text.toString());
    return it == m_wide.constEnd() ? -1 : qint64(*it);
}

// Groups the pairs by key with a counting sort: the items of key k end up in begin[k] up to
// begin[k + 1], in their input order. With three keys, the pairs (0,7), (2,8), (0,9) give begin 0,
// 2, 2, 3 and items 7, 9, 8. Each key must be below keys. The pairs are used up and their memory
// is released.
void SyndromeIndex::Postings::build(std::vector<std::pair<quint32, quint32>> &pairs, quint32 keys)
{
    begin.assign(keys + 1, 0);
    // Counting one place to the right lets the running sum below turn counts into start offsets
    // within the same array.
    for (const auto &p : pairs)
        ++begin[p.first + 1];
    for (quint32 k = 0; k < keys; ++k)
        begin[k + 1] += begin[k];
    items.resize(pairs.size());
    std::vector<quint32> next(begin.begin(), begin.end() - 1);
    for (const auto &p : pairs)
        items[next[p.first]++] = p.second;
    pairs.clear();
    pairs.shrink_to_fit();
}

SyndromeIndex::SyndromeIndex() = default;

SyndromeIndex::SyndromeIndex(const QList<TDisease> &table)
    : m_table(&table)
    , m_records(table.size())
{
    Build build;
    m_must.reserve(size_t(table.size()) * rules::MainGroupSlots);
    for (quint32 r = 0; r < quint32(table.size()); ++r)
        compile(r, build);
    // A closing entry: the groups of an alternative end where the next one begins, so the last
    // alternative needs a successor too.
    m_altGroupBegin.push_back(quint32(m_altGroups.size()));

    // The postings are sized by the number of chunks, which is final only after each syndrome has
    // been compiled.
    m_altPostings.build(build.altPairs, m_chunks.size());
    m_cardPostings.build(build.cardPairs, m_chunks.size());
    buildMainWindows();

    m_altCount.assign(m_altGroups.size(), 0);
    m_cardCount.assign(m_cardGroups.size(), 0);
    m_inList.assign(m_chunks.size(), 0);
    m_inText.assign(m_chunks.size(), 0);
    m_scratch.assign(m_records.size(), RecordScratch());
}

// Turns the rules of one syndrome into entries of the shared arrays and stores its ranges in the
// record. The parts that can throw come first, so a failure has only those arrays to undo.
void SyndromeIndex::compile(quint32 r, Build &build)
{
    auto &altPairs = build.altPairs;
    auto &cardPairs = build.cardPairs;
    const TDisease &d = (*m_table)[r];
    Record &rec = m_records[r];
    // Such a row stays uncompiled and is not listed as unreadable either, so it never becomes a
    // candidate.
    if (d.Id == 0 || d.SymIdStr.size() < 10)
        return;

    // A syndrome with an unreadable rule text is rolled back and left to the plain walk.
    const size_t altGroups = m_altGroups.size(), altBegins = m_altGroupBegin.size(), cardGroups = m_cardGroups.size();
    const size_t altPairCount = altPairs.size(), cardPairCount = cardPairs.size(), flagDigits = m_flagDigits.size();
    try {
        // The order must be that of the Term values: the alternatives of a term end where those of
        // term + 1 begin, and the line after the loop closes the last range.
        for (const Term term : {DecWeight, Differential, TestResult, SymMod})
            compileTerm(r, term, altPairs);
        rec.termAlt[TermCount] = quint32(m_altGroupBegin.size());

        rec.hasCardinal = !d.CardinalSymptom.isEmpty();
        rec.cardBegin = quint32(m_cardGroups.size());
        const QStringList groups = rules::splitGroups(d.CardinalSymptom);
        for (int i = 0; i < groups.size() && i < rules::CardinalGroups; ++i) {
            const rules::GroupHeader head = rules::readGroupHeader(groups[i], i + 1, d.Id, rules::CardinalColumn);
            const quint32 cg = quint32(m_cardGroups.size());
            // The narrowing loses nothing: the requirement is one digit and the score at most two,
            // so 99 is the largest value.
            m_cardGroups.push_back({r, quint8(head.requirement), quint8(head.score), quint8(TermCount)});
            rules::forEachCode(head.codes, [&](QStringView code) { cardPairs.emplace_back(m_chunks.intern(code), cg); });
        }
        rec.cardEnd = quint32(m_cardGroups.size());

        // Index 0 holds the test-result flags and index 1 the SymMod flags; bestAlternative relies
        // on the same numbering.
        const QString *flagTexts[2] = {&d.MatchTestResultFlag, &d.MatchModFlagStr};
        const QString *flagColumns[2] = {&rules::MatchTestResultFlagColumn, &rules::MatchModFlagColumn};
        for (int t = 0; t < 2; ++t) {
            rec.flagBegin[t] = quint32(m_flagDigits.size());
            for (int k = 1; k <= flagTexts[t]->size() && k <= rules::FlagPositions; ++k)
                m_flagDigits.push_back(quint8(rules::readFlag(*flagTexts[t], k, d.Id, *flagColumns[t])));
            rec.flagCount[t] = quint8(m_flagDigits.size() - rec.flagBegin[t]);
        }
    } catch (const rules::RuleDataError &) {
        // Cutting the arrays back to their saved sizes removes the half-compiled row. Chunks
        // interned on the way stay in the dictionary, but this row leaves no postings for them.
        m_altGroups.resize(altGroups);
        m_altGroupBegin.resize(altBegins);
        m_cardGroups.resize(cardGroups);
        altPairs.resize(altPairCount);
        cardPairs.resize(cardPairCount);
        m_flagDigits.resize(flagDigits);
        m_unreadable.push_back(r);
        return;
    }
    rec.compiled = true;
    rec.matchSymIdFlag = d.MatchSymIdFlag;

    // Unreadable slots do not make the syndrome unreadable: mainScore then gives 0, while the
    // other terms still count.
    rec.slotsRead = rules::readGroupSlots(d.ORValue, d.Weight, rec.orDigit, rec.rate);

    rec.dep1 = qint32(m_departments.intern(d.Dep1));
    rec.depBegin = quint32(m_depItems.size());
    for (const QString &dep : splitDelimited(d.Dep2, QLatin1Char(',')))
        m_depItems.push_back(m_departments.intern(dep));
    rec.depEnd = quint32(m_depItems.size());
    // The loop runs one step past the list to take in dep1. Only ids below 64 have a bit in the
    // mask; inDepartments looks up the others one by one.
    for (quint32 i = rec.depBegin; i <= rec.depEnd; ++i) {
        const quint32 dep = i == rec.depEnd ? quint32(rec.dep1) : m_depItems[i];
        if (dep < 64)
            rec.depMask |= quint64(1) << dep;
    }

    compileMust(r, d.SymIdStr);
}

// Calls visit(key, position) for the first occurrence of every window of five ASCII digits in s;
// stamp[key] == mark marks a window already seen in s.
template<typename Visit>
void SyndromeIndex::forEachFirstWindow(QStringView s, std::vector<quint32> &stamp, quint32 mark, Visit visit)
{
    int run = 0;
    int value = 0; // the last (up to) five digits
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        // Any other character breaks the run, so a window never spans a separator.
        if (c < u'0' || c > u'9') {
            run = 0;
            value = 0;
            continue;
        }
        // Drops the oldest digit before the new one is added: in "123456" the value 12345 loses
        // 10000 and becomes 2345 * 10 + 6 = 23456. This keeps the value below WindowKeys.
        if (run >= WindowLength)
            value -= (s[i - WindowLength].unicode() - u'0') * int(WindowKeys / 10);
        value = value * 10 + (c - u'0');
        // The run length is tested first, so an incomplete window neither looks up nor sets a
        // stamp.
        if (++run < WindowLength || stamp[value] == mark)
            continue;
        stamp[value] = mark;
        visit(quint32(value), i - (WindowLength - 1));
    }
}

// Two passes over the main rules: count the windows, then lay the entries out by window.
void SyndromeIndex::buildMainWindows()
{
    // One stamp array serves both passes without being cleared, because each syndrome gets its own
    // mark per pass: 2r + 1 for counting and 2r + 2 for filling. Row 0 uses 1 and 2, row 1 uses 3
    // and 4; none is 0, the initial value.
    std::vector<quint32> stamp(WindowKeys, 0);
    m_mainBegin.assign(WindowKeys + 1, 0);
    for (quint32 r = 0; r < quint32(m_records.size()); ++r) {
        if (m_records[r].compiled)
            forEachFirstWindow((*m_table)[r].SymIdStr, stamp, 2 * r + 1,
                               [&](quint32 key, qsizetype) { ++m_mainBegin[key + 1]; });
    }
    for (quint32 k = 0; k < WindowKeys; ++k)
        m_mainBegin[k + 1] += m_mainBegin[k];
    m_mainEntries.resize(m_mainBegin[WindowKeys]);
    std::vector<quint32> next(m_mainBegin.begin(), m_mainBegin.end() - 1);
    for (quint32 r = 0; r < quint32(m_records.size()); ++r) {
        if (!m_records[r].compiled)
            continue;
        const QString &s = (*m_table)[r].SymIdStr;
        // This pass must visit the same windows as the counting pass, or entries would run into
        // the range of the next key.
        forEachFirstWindow(s, stamp, 2 * r + 2, [&](quint32 key, qsizetype i) {
            // Weight and group are worked out here, so a plain five-digit code needs no look at
            // the rule text while scoring.
            const rules::UnitMark mark = rules::unitAt(s, i);
            m_mainEntries[next[key]++] = {r, quint32(i), quint8(mark.weight), quint8(mark.group)};
        });
    }
}

const QString &SyndromeIndex::termRule(const TDisease &d, Term term)
{
    // Indexed by Term, as are the column names and the trace kinds, so the entries of these arrays
    // must keep the order of the enum.
    const QString *const texts[TermCount] = {&d.DecWeightSymIdStr, &d.DifferentialDiagnosis, &d.TestResultSymIdStr,
                                             &d.SymModIdStr};
    return *texts[term];
}

const QString &SyndromeIndex::termColumn(Term term)
{
    static const QString *const columns[TermCount] = {&rules::DecWeightColumn, &rules::DifferentialColumn,
                                                      &rules::TestResultColumn, &rules::SymModColumn};
    return *columns[term];
}

void SyndromeIndex::compileTerm(quint32 r, Term term, std::vector<std::pair<quint32, quint32>> &altPairs)
{
    const TDisease &d = (*m_table)[r];
    // Stored before the empty check, so that a term without a rule gets an empty range and not a
    // stale start.
    m_records[r].termAlt[term] = quint32(m_altGroupBegin.size());
    const QString &rule = termRule(d, term);
    if (rule.isEmpty())
        return;
    for (const QString &alternative : rules::splitAlternatives(rule)) {
        // An empty alternative ends the rule; whatever follows it is not read.
        if (alternative.isEmpty())
            break;
        m_altGroupBegin.push_back(quint32(m_altGroups.size()));
        const QStringList groups = rules::splitGroups(alternative);
        for (int i = 0; i < groups.size() && i < rules::AlternativeGroups; ++i) {
            const rules::GroupHeader head = rules::readGroupHeader(groups[i], i + 1, d.Id, termColumn(term));
            const quint32 gg = quint32(m_altGroups.size());
            m_altGroups.push_back({r, quint8(head.requirement), quint8(head.score), quint8(term)});
            rules::forEachCode(head.codes, [&](QStringView code) {
                const quint32 chunk = m_chunks.intern(code);
                // Scoring searches rule codes in the patient's codes joined by line breaks. A rule
                // code that holds a line break can match across two of them, which the lookup of
                // pieces cannot find, so it is kept for a search of its own.
                if (code.contains(QLatin1Char('\n')))
                    m_linebreakChunks.insert(chunk, code.toString());
                altPairs.emplace_back(chunk, gg);
            });
        }
    }
}

void SyndromeIndex::compileMust(quint32 r, const QString &symIdStr)
{
    const QString dashed = rules::dashedUnits(symIdStr);
    m_records[r].mustBegin = quint32(m_must.size());
    const std::array<QStringView, rules::MainGroupSlots + 1> blocks = rules::groupBlocks(dashed);
    for (int g = 1; g <= rules::MainGroupSlots; ++g) {
        // A rule is stored for each of the 15 slots, also for a missing block or one without a
        // requirement digit. mustSatisfied counts on this when it adds group - 1 to the start.
        MustRule rule;
        const QStringView block = blocks[g];
        const QChar requirement = rules::blockRequirement(block);
        if (requirement >= u'1' && requirement <= u'9') {
            rule.requirement = quint8(requirement.unicode() - u'0');
            rule.unitBegin = quint32(m_mustUnits.size());
            rules::forEachBlockUnit(block, [&](QChar unitRequirement, QStringView code) {
                // One number holds the chunk id and, in the lowest bit, whether the unit carries
                // the requirement of its block: chunk 7 becomes 15 with the same requirement and
                // 14 otherwise.
                m_mustUnits.push_back(m_chunks.intern(code) * 2 + (unitRequirement == requirement ? 1 : 0));
            });
            rule.unitCount = quint16(m_mustUnits.size() - rule.unitBegin);
        }
        m_must.push_back(rule);
        if (rule.requirement)
            m_records[r].mustMask |= quint16(1u << g);
    }
}

bool SyndromeIndex::inDepartments(const Record &rec) const
{
    // The masks answer for ids below 64. When the dictionary holds no more than that, a miss is
    // final; otherwise the slower lookups follow.
    if (rec.depMask & m_allowedMask)
        return true;
    if (m_departments.size() <= 64)
        return false;
    if (m_depAllowed[rec.dep1])
        return true;
    for (quint32 i = rec.depBegin; i < rec.depEnd; ++i) {
        if (m_depAllowed[m_depItems[i]])
            return true;
    }
    return false;
}

bool SyndromeIndex::mustSatisfied(quint32 r, int group) const
{
    const MustRule &rule = m_must[m_records[r].mustBegin + group - 1];
    if (rule.requirement == 0)
        return true;
    int matched = 0;
    int matchedSame = 0;
    for (quint32 i = rule.unitBegin; i < rule.unitBegin + rule.unitCount; ++i) {
        if (m_inList[m_mustUnits[i] / 2]) {
            ++matched;
            matchedSame += m_mustUnits[i] % 2;
        }
    }
    // Below RequireAll, enough of the units that share the block's requirement must be among the
    // codes. From RequireAll on, each unit of the block must be there, whatever its own
    // requirement.
    return rule.requirement < rules::RequireAll ? matchedSame >= rule.requirement : matched == rule.unitCount;
}

// Takes the counts of the current run, so these must be complete before it is called. One unmet
// required group makes the whole alternative worth 0, and a group without requirement adds its
// score once if anything matched. With a required group (1 finding, 20 points) and an optional one
// (10 points), counts 1 and 0 give 20, counts 1 and 3 give 30, and counts 0 and 3 give 0.
int SyndromeIndex::alternativeScore(quint32 alt) const
{
    int score = 0;
    for (quint32 gg = m_altGroupBegin[alt]; gg < m_altGroupBegin[alt + 1]; ++gg) {
        const GroupRule &g = m_altGroups[gg];
        const int count = m_altCount[gg];
        if (g.requirement > 0 && count < g.requirement)
            return 0;
        if (g.requirement > 0 || count > 0)
            score += g.score;
    }
    return score;
}

// Whether a group of the term counted a code in this scoring.
bool SyndromeIndex::termMatched(quint32 r, Term term) const
{
    const RecordScratch &scratch = m_scratch[r];
    // The bits are left over from an earlier run unless the stamp is current, so the stamp has to
    // be checked too.
    return scratch.termStamp == m_generation && (scratch.termBits & (1u << term));
}

// The best alternative of a maximum term and its flag (-1 when none was taken).
// A term none of whose codes matched scores 0 in every alternative.
SyndromeIndex::Best SyndromeIndex::bestAlternative(quint32 r, Term term) const
{
    Best best;
    if (!termMatched(r, term))
        return best;
    const Record &rec = m_records[r];
    const int flagTerm = term == SymMod ? 1 : 0;
    const int flagCount = term == Differential ? 0 : rec.flagCount[flagTerm];
    for (quint32 a = rec.termAlt[term]; a < rec.termAlt[term + 1]; ++a) {
        const int score = alternativeScore(a);
        // A tie keeps the earlier alternative, and one that scores 0 is never taken.
        if (score <= best.score)
            continue;
        best.score = score;
        best.alt = a;
        const int position = int(a - rec.termAlt[term]) + 1;
        if (position <= flagCount)
            best.flag = m_flagDigits[rec.flagBegin[flagTerm] + position - 1];
    }
    return best;
}

// The term of alternative alt of a syndrome's rule for an explanation, its codes those found
// in the text of the codes.
void SyndromeIndex::traceAlternative(ScoreTrace &trace, quint32 r, Term term, quint32 alt, int points) const
{
    static constexpr ScoreTerm::Kind kinds[TermCount] = {ScoreTerm::Penalty, ScoreTerm::Differential,
                                                         ScoreTerm::TestBonus, ScoreTerm::Bonus};
    // Compiling stops at the first empty alternative, so the offset within the compiled range is
    // also the index in the freshly split text.
    const int k = int(alt - m_records[r].termAlt[term]);
    trace.rule(kinds[term], points, k + 1, rules::splitAlternatives(termRule((*m_table)[r], term))[k],
               rules::AlternativeGroups, termColumn(term), [&](const rules::GroupHeader &, QStringView code) {
                   const qint64 chunk = m_chunks.find(code);
                   return chunk >= 0 && m_inText[chunk];
               });
}

void SyndromeIndex::traceChiefComplaint(ScoreTrace &trace, quint32 r, const QString &chief) const
{
    trace.chiefComplaint((*m_table)[r].CardinalSymptom, splitDelimited(chief, QLatin1Char(',')));
}

// The chief findings' term, its codes those among the codes.
void SyndromeIndex::traceCardinal(ScoreTrace &trace, quint32 r, int points) const
{
    trace.cardinal(points, (*m_table)[r].CardinalSymptom, [&](QStringView code) {
        // The chief findings are matched against whole codes, unlike the alternatives, which also
        // match pieces of a code.
        const qint64 chunk = m_chunks.find(code);
        return chunk >= 0 && m_inList[chunk];
    });
}

// Enters a syndrome in the list of the run once, however many codes reach it, and resets its hit
// list on that first touch. The tail needs no reset, since it is read only when the head is set.
void SyndromeIndex::touch(quint32 r) const
{
    RecordScratch &scratch = m_scratch[r];
    if (scratch.stamp == m_generation)
        return;
    scratch.stamp = m_generation;
    scratch.hitHead = NoHit;
    m_touchedRecords.push_back(r);
}

// Appends a hit to the syndrome's list, which is chained by index through the shared m_hits.
// Indexes stay valid when the vector grows, and adding at the tail keeps the hits in the order of
// the patient's codes.
void SyndromeIndex::addHit(quint32 r, quint32 codeIndex, rules::UnitMark mark) const
{
    touch(r);
    const quint32 hit = quint32(m_hits.size());
    m_hits.push_back({codeIndex, NoHit, mark});
    RecordScratch &scratch = m_scratch[r];
    if (scratch.hitHead == NoHit)
        scratch.hitHead = hit;
    else
        m_hits[scratch.hitTail].next = hit;
    scratch.hitTail = hit;
}

template<typename Trace>
std::pair<int, int> SyndromeIndex::mainScore(quint32 r, const QStringList &codes, Trace *trace) const
{
    const Record &rec = m_records[r];
    if (!rec.slotsRead)
        return {0, 0};
    // Slots 1 to 15 are used; slot 0 stays unused because countMatch returns early for a finding
    // without a group.
    int count[16] = {};
    int additions = 0;
    for (quint32 h = m_scratch[r].hitHead; h != NoHit; h = m_hits[h].next) {
        const Hit &hit = m_hits[h];
        // The mask is tested first, so the units are searched only for groups that have a
        // requirement.
        rules::countMatch(hit.mark, m_codeInChief[hit.codeIndex], rec.orDigit, rec.rate, count, additions,
                          [&](int g) { return !(rec.mustMask & (1u << g)) || mustSatisfied(r, g); }, trace,
                          codes[hit.codeIndex]);
    }
    const rules::MainScore score = rules::settleGroups(rec.orDigit, rec.rate, count, additions, rec.matchSymIdFlag,
                                                       trace);
    return {score.rate, score.count};
}

template<typename Trace>
std::optional<SyndromeIndex::Candidate> SyndromeIndex::evaluate(quint32 r, const ScoreRequest &request,
                                                                Trace *trace) const
{
    // Trace calls sit behind this constant, so scoring without a trace compiles to no recording at
    // all. Both variants must take the same path, or the terms would not add up to the score
    // shown.
    constexpr bool traced = recordsTerms<Trace>;
    const Record &rec = m_records[r];
    if constexpr (traced) {
        if (!request.chief.isEmpty())
            traceChiefComplaint(*trace, r, request.chief);
    }
    int decWeight = 0;
    // Penalties add up over the alternatives, whereas the three terms below each take only their
    // best one.
    for (quint32 a = rec.termAlt[DecWeight]; termMatched(r, DecWeight) && a < rec.termAlt[DecWeight + 1]; ++a) {
        const int score = alternativeScore(a);
        decWeight += score;
        if constexpr (traced) {
            if (score > 0)
                traceAlternative(*trace, r, DecWeight, a, -score);
        }
    }
    const Best differential = bestAlternative(r, Differential);
    const Best test = bestAlternative(r, TestResult);
    const Best mod = bestAlternative(r, SymMod);
    if constexpr (traced) {
        if (differential.score > 0)
            traceAlternative(*trace, r, Differential, differential.alt, -differential.score);
        if (test.score > 0)
            traceAlternative(*trace, r, TestResult, test.alt, test.score);
        if (mod.score > 0)
            traceAlternative(*trace, r, SymMod, mod.alt, mod.score);
    }
    auto [weight, count] = mainScore(r, request.codes, trace);
    // A main score of 60 with bonus 20, differential 15 and penalties of 10 gives 55.
    weight += mod.score + test.score - differential.score - decWeight;
    if (weight < request.outPreLmt)
        return std::nullopt;
    if (rec.hasCardinal) {
        int penalty = 0;
        bool passed = true;
        for (quint32 cg = rec.cardBegin; cg < rec.cardEnd; ++cg) {
            // One unmet group costs the scores of all chief groups together: with scores 10 and
            // 20, missing only the second still costs 30.
            penalty += m_cardGroups[cg].score;
            if (m_cardGroups[cg].requirement > 0 && m_cardCount[cg] < m_cardGroups[cg].requirement)
                passed = false;
        }
        if constexpr (traced)
            traceCardinal(*trace, r, passed ? 0 : -penalty);
        if (!passed) {
            weight -= penalty;
            if (weight < request.outPreLmt)
                return std::nullopt;
        }
    }
    const int flag = test.flag == 1 ? 1 : mod.flag;
    // Tested before the decisive flag takes effect, so such a flag cannot lift a score of 0 or
    // less, whatever the lower limit in the request.
    if (weight <= 0)
        return std::nullopt;
    if constexpr (traced) {
        if (flag == 1)
            trace->decisive(weight, test.flag == 1 ? ScoreTerm::TestBonus : ScoreTerm::Bonus);
    }
    return Candidate{r, flag == 1 ? rules::DecisiveScore : weight, count, flag};
}

void SyndromeIndex::collectMainHits(const ScoreRequest &request) const
{
    m_hits.clear();
    for (quint32 ci = 0; ci < quint32(request.codes.size()); ++ci) {
        const QString &code = request.codes[ci];
        if (code.isEmpty())
            continue;
        if (const std::optional<int> key = rules::readCode(QStringView(code).left(WindowLength))) {
            for (quint32 e = m_mainBegin[*key]; e < m_mainBegin[*key + 1]; ++e) {
                const MainEntry &entry = m_mainEntries[e];
                // For a code of exactly five digits the entry already holds the first position and
                // its mark, so no search is needed.
                if (code.size() == WindowLength) {
                    addHit(entry.record, ci, {entry.weight, entry.group});
                    continue;
                }
                const QString &s = (*m_table)[entry.record].SymIdStr;
                // A longer code begins with this window, so it cannot occur before the window's
                // first position; the search may start there. The window may still match where the
                // whole code does not.
                const qsizetype p = s.indexOf(code, entry.position);
                if (p >= 0)
                    addHit(entry.record, ci, rules::unitAt(s, p));
            }
            continue;
        }
        // A code that is not five digits at its head: searched in every syndrome.
        for (quint32 r = 0; r < quint32(m_records.size()); ++r) {
            const QString &s = (*m_table)[r].SymIdStr;
            const qsizetype p = m_records[r].compiled ? s.indexOf(code) : -1;
            if (p >= 0)
                addHit(r, ci, rules::unitAt(s, p));
        }
    }
}

void SyndromeIndex::markMatchedChunks(const ScoreRequest &request, const QString &text) const
{
    auto mark = [this](std::vector<quint8> &flags, qint64 chunk) {
        if (chunk < 0 || flags[chunk])
            return;
        // A chunk is listed once even if both flags get set, which keeps it from being counted
        // twice. The test must come before the flag is written.
        if (!m_inList[chunk] && !m_inText[chunk])
            m_touchedChunks.push_back(quint32(chunk));
        flags[chunk] = 1;
    };
    for (const QString &code : request.codes) {
        mark(m_inList, m_chunks.find(code));
        // Rule codes are at most five characters: their substring search is a lookup of
        // every short piece of the code.
        for (qsizetype length = 1; length <= WindowLength; ++length) {
            // A code of five characters has 5 + 4 + 3 + 2 + 1 = 15 pieces; those unknown to the
            // dictionary give -1 and are skipped.
            for (qsizetype start = 0; start + length <= code.size(); ++start)
                mark(m_inText, m_chunks.find(QStringView(code).mid(start, length)));
        }
    }
    for (auto it = m_linebreakChunks.cbegin(); it != m_linebreakChunks.cend(); ++it) {
        if (text.contains(it.value()))
            mark(m_inText, it.key());
    }
}

ScoreResult SyndromeIndex::GetIllBySymLst(const ScoreRequest &request) const
{
    ScoreResult result;
    if (m_records.empty())
        return result;
    std::vector<Candidate> candidates;
    std::optional<reference::ScoreContext> plain;
    // Done before any scratch state changes, so the early return on a data error leaves nothing to
    // clear. The error ends the whole run without candidates.
    if (!m_unreadable.empty()) {
        plain.emplace(request);
        try {
            for (quint32 r : m_unreadable) {
                if (const std::optional<TIll> ill = reference::scoreSyndrome((*m_table)[r], *plain))
                    candidates.push_back({r, ill->SymWeight, ill->SymCount, ill->MatchModFlag});
            }
        } catch (const rules::RuleDataError &e) {
            result.error = e.message();
            return result;
        }
    }

    // A new generation makes the stamps of earlier runs stale without touching the records. When
    // the counter wraps to 0, old stamps could match again, so the records are reset and counting
    // restarts at 1.
    if (++m_generation == 0) {
        std::fill(m_scratch.begin(), m_scratch.end(), RecordScratch());
        m_generation = 1;
    }
    const quint32 generation = m_generation;

    m_depAllowed.assign(m_departments.size(), 0);
    m_allowedMask = 0;
    for (const QString &dep : splitDelimited(request.depStr, QLatin1Char(','))) {
        const qint64 id = m_departments.find(dep);
        if (id >= 0)
            m_depAllowed[id] = 1;
        // Shifting a 64-bit value by 64 or more is undefined, hence the bound.
        if (id >= 0 && id < 64)
            m_allowedMask |= quint64(1) << id;
    }

    markMatchedChunks(request, request.codes.join(QLatin1Char('\n')));
    const bool useChief = !request.chief.isEmpty();
    if (useChief) {
        for (const QString &code : splitDelimited(request.chief, QLatin1Char(','))) {
            const qint64 chunk = m_chunks.find(code);
            if (chunk < 0)
                continue;
            for (quint32 cg : m_cardPostings.row(quint32(chunk))) {
                // Only groups with a requirement let a syndrome through the chief filter further
                // down.
                if (m_cardGroups[cg].requirement > 0)
                    m_scratch[m_cardGroups[cg].record].chiefStamp = generation;
            }
        }
    }

    for (quint32 chunk : m_touchedChunks) {
        if (m_inText[chunk]) {
            for (quint32 gg : m_altPostings.row(chunk)) {
                // The count is 0 only on the first match, so each group enters the cleanup list
                // once.
                if (m_altCount[gg]++ == 0)
                    m_touchedAlt.push_back(gg);
                const GroupRule &g = m_altGroups[gg];
                RecordScratch &scratch = m_scratch[g.record];
                if (scratch.termStamp != generation) {
                    scratch.termStamp = generation;
                    scratch.termBits = 0;
                }
                scratch.termBits |= quint8(1u << g.term);
                // Differential and DecWeight alternatives only take points away, so a match there
                // gives no reason to evaluate the syndrome.
                if (g.term == TestResult || g.term == SymMod)
                    touch(g.record);
            }
        }
        if (m_inList[chunk]) {
            for (quint32 cg : m_cardPostings.row(chunk)) {
                if (m_cardCount[cg]++ == 0)
                    m_touchedCard.push_back(cg);
            }
        }
    }
    collectMainHits(request);
    m_codeInChief.assign(request.codes.size(), 0);
    // An empty code has to be ruled out, because contains() is true for an empty string.
    for (qsizetype i = 0; i < request.codes.size(); ++i)
        m_codeInChief[i] = !request.codes[i].isEmpty() && request.chief.contains(request.codes[i]);

    // Only a touched syndrome can score above 0: the others have no term that adds.
    for (quint32 r : m_touchedRecords) {
        const Record &rec = m_records[r];
        // With a chief complaint given, a syndrome without chief findings, or without the
        // complaint in a required group of them, is passed over.
        if (!inDepartments(rec) || (useChief && (!rec.hasCardinal || m_scratch[r].chiefStamp != generation)))
            continue;
        if (const std::optional<Candidate> c = evaluate<NoTrace>(r, request, nullptr))
            candidates.push_back(*c);
    }

    // The order of the plain walk's sorted insertion: by score, then (sort type not 0) by matched
    // count with later syndromes first among full ties, or (sort type 0) earlier syndromes first.
    if (request.sortType != 0) {
        // A syndrome appears at most once among the candidates, so the record number settles each
        // tie. The result therefore does not depend on the order in which plain and indexed
        // candidates were added.
        std::sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
            if (a.weight != b.weight)
                return a.weight > b.weight;
            if (a.count != b.count)
                return a.count > b.count;
            return a.record > b.record;
        });
    } else {
        std::sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
            return a.weight != b.weight ? a.weight > b.weight : a.record < b.record;
        });
    }
    // A negative limit counts as 0; without the clamp the conversion to size_t would make it huge.
    const size_t kept = std::min(candidates.size(), size_t(std::max(0, request.outCountLmt)));
    for (size_t i = 0; i < kept; ++i) {
        const Candidate &c = candidates[i];
        result.candidates.append(TIll::fromDisease((*m_table)[c.record], c.weight, c.count, c.flag));
        if (request.explain)
            result.candidates.last().explanation = explain(c.record, request, plain ? &*plain : nullptr);
    }
    // Has to come after the explanations, which score again from the counts and marks of this run.
    clearScratch();
    return result;
}

// A kept candidate scored once more with a trace, by the scoring that scored it, over the state
// of the same run: only the few candidates shown pay for an explanation.
ScoreExplanation SyndromeIndex::explain(quint32 r, const ScoreRequest &request,
                                        const reference::ScoreContext *plain) const
{
    const TDisease &d = (*m_table)[r];
    ScoreTrace trace(d.Id);
    // An uncompiled candidate can only come from the unreadable list, and in that case the plain
    // context was created, so the pointer is not null here.
    if (m_records[r].compiled)
        evaluate(r, request, &trace);
    else
        reference::scoreSyndrome(d, *plain, &trace);
    return trace.take();
}

// Resets only what the touched lists name, so the cost follows the number of matches and not the
// size of the table. Any code that raises a count or sets a mark must list it, or the value would
// leak into the next run. The per-syndrome scratch is left alone, since its stamps expire with the
// generation.
void SyndromeIndex::clearScratch() const
{
    for (quint32 gg : m_touchedAlt)
        m_altCount[gg] = 0;
    for (quint32 cg : m_touchedCard)
        m_cardCount[cg] = 0;
    for (quint32 chunk : m_touchedChunks)
        m_inList[chunk] = m_inText[chunk] = 0;
    m_touchedAlt.clear();
    m_touchedCard.clear();
    m_touchedChunks.clear();
    m_touchedRecords.clear();
    m_hits.clear();
}
