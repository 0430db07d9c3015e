#pragma once

#include "engine/RuleCodec.h"
#include "engine/ScoreTypes.h"

#include <QHash>
#include <QList>

#include <unordered_map>
#include <vector>

class ScoreTrace;
namespace reference {
struct ScoreContext;
}

// The syndrome table compiled for scoring. At build time every rule text is read once and
// every code is filed under the places where it occurs, so that a scoring only visits the
// syndromes that one of the patient's codes touches. It gives exactly the results of the
// plain walk (reference::GetIllBySymLst). Syndromes whose rule texts hold a reading error
// are not compiled: they are scored the plain way, in table order, so that the error ends
// the scoring exactly when the plain walk would end it. Asked to explain, it gives each kept
// candidate the terms of its score, recorded by the scoring that scored it.
//
// The index refers to the table it was built from, which must outlive it unchanged.
// Scoring reuses scratch buffers of the index: one scoring at a time.
class SyndromeIndex
{
public:
    SyndromeIndex();
    explicit SyndromeIndex(const QList<TDisease> &table);

    ScoreResult GetIllBySymLst(const ScoreRequest &request) const;

private:
    // Interned texts (rule codes, department numbers), numbered from 0.
    class Dictionary
    {
    public:
        quint32 intern(QStringView text);
        qint64 find(QStringView text) const; // -1 when absent
        quint32 size() const { return m_count; }

    private:
        // Texts of up to five characters below U+1000 (every well-formed code) as one integer.
        static std::optional<quint64> packedKey(QStringView text);

        std::unordered_map<quint64, quint32> m_packed;
        QHash<QString, quint32> m_wide;
        quint32 m_count = 0;
    };

    struct GroupRule
    {
        quint32 record;
        quint8 requirement;
        quint8 score;
        quint8 term;
    };
    struct MustRule
    {
        quint32 unitBegin = 0;
        quint16 unitCount = 0;
        quint8 requirement = 0; // 0: always satisfied
    };
    enum Term { DecWeight, Differential, TestResult, SymMod, TermCount };
    struct Record
    {
        bool compiled = false;  // scorable and free of reading errors
        bool slotsRead = false; // ORValue and Weight hold digits for every group
        bool hasCardinal = false;
        int orDigit[16] = {};
        int rate[16] = {};
        quint64 depMask = 0; // departments 0..63 of m_departments; others through dep1 and the items
        quint16 mustMask = 0; // bit g: group g has a requirement digit 1-9
        qint32 dep1 = -1;
        quint32 depBegin = 0, depEnd = 0;
        quint32 termAlt[TermCount + 1] = {};
        quint32 cardBegin = 0, cardEnd = 0;
        quint32 mustBegin = 0;
        int matchSymIdFlag = 0;
        quint32 flagBegin[2] = {}; // decisive flag digits of TestResult and SymMod in m_flagDigits
        quint8 flagCount[2] = {};
    };
    struct MainEntry
    {
        quint32 record;
        quint32 position; // first occurrence of the window
        quint8 weight;
        quint8 group;
    };
    // Key -> places, in compressed rows: the places of key k are items[begin[k] .. begin[k + 1]).
    struct Postings
    {
        struct Row
        {
            const quint32 *first;
            const quint32 *last;
            const quint32 *begin() const { return first; }
            const quint32 *end() const { return last; }
        };

        std::vector<quint32> begin;
        std::vector<quint32> items;
        void build(std::vector<std::pair<quint32, quint32>> &pairs, quint32 keys);
        Row row(quint32 key) const { return {items.data() + begin[key], items.data() + begin[key + 1]}; }
    };
    // A code found in a syndrome's main rule; the hits of one syndrome are chained in code order.
    struct Hit
    {
        quint32 codeIndex;
        quint32 next;
        rules::UnitMark mark;
    };
    static constexpr quint32 NoHit = ~0u;
    struct Candidate
    {
        quint32 record;
        int weight;
        int count;
        int flag;
    };
    // The best alternative of a term: its score, its decisive flag (-1: none) and which it is.
    struct Best
    {
        int score = 0;
        int flag = -1;
        quint32 alt = 0;
    };

    // What the build collects before the postings are laid out.
    struct Build
    {
        std::vector<std::pair<quint32, quint32>> altPairs, cardPairs; // chunk, group
    };
    void compile(quint32 r, Build &build);
    void buildMainWindows();
    template<typename Visit>
    static void forEachFirstWindow(QStringView s, std::vector<quint32> &stamp, quint32 mark, Visit visit);
    static const QString &termRule(const TDisease &d, Term term);
    static const QString &termColumn(Term term);
    void compileTerm(quint32 r, Term term, std::vector<std::pair<quint32, quint32>> &altPairs);
    void compileMust(quint32 r, const QString &symIdStr);

    void collectMainHits(const ScoreRequest &request) const;
    void markMatchedChunks(const ScoreRequest &request, const QString &text) const;
    bool inDepartments(const Record &rec) const;
    int alternativeScore(quint32 alt) const;
    bool termMatched(quint32 r, Term term) const;
    Best bestAlternative(quint32 r, Term term) const;
    // The recording of an explained scoring, kept out of the scoring's own code.
    void traceAlternative(ScoreTrace &trace, quint32 r, Term term, quint32 alt, int points) const;
    void traceChiefComplaint(ScoreTrace &trace, quint32 r, const QString &chief) const;
    void traceCardinal(ScoreTrace &trace, quint32 r, int points) const;
    void touch(quint32 r) const;
    void addHit(quint32 r, quint32 codeIndex, rules::UnitMark mark) const;
    template<typename Trace>
    std::pair<int, int> mainScore(quint32 r, const QStringList &codes, Trace *trace) const;
    bool mustSatisfied(quint32 r, int group) const;
    // The candidate of a touched syndrome from this scoring's state. A ScoreTrace records its
    // terms; with NoTrace the recording is not compiled in.
    template<typename Trace>
    std::optional<Candidate> evaluate(quint32 r, const ScoreRequest &request, Trace *trace) const;
    ScoreExplanation explain(quint32 r, const ScoreRequest &request, const reference::ScoreContext *plain) const;
    void clearScratch() const;

    const QList<TDisease> *m_table = nullptr;
    std::vector<Record> m_records;
    std::vector<quint32> m_unreadable; // scorable syndromes left to the plain walk
    Dictionary m_chunks;
    Dictionary m_departments;
    std::vector<quint32> m_depItems;
    std::vector<GroupRule> m_altGroups;
    std::vector<quint32> m_altGroupBegin; // per alternative, with a closing entry
    std::vector<GroupRule> m_cardGroups;
    std::vector<MustRule> m_must;         // 15 per compiled syndrome
    std::vector<quint32> m_mustUnits;     // chunk id * 2 + 1 when the unit's requirement is the group's
    QHash<quint32, QString> m_linebreakChunks; // codes holding a line break (quoted in the rule text)
    Postings m_altPostings;  // chunk -> alternative groups holding it
    Postings m_cardPostings; // chunk -> cardinal groups holding it
    // Every five-digit window of the main rules, at its first occurrence in a syndrome, by
    // window: the entries of window k are m_mainEntries[m_mainBegin[k] .. m_mainBegin[k + 1]).
    std::vector<quint32> m_mainBegin;
    std::vector<MainEntry> m_mainEntries;
    std::vector<quint8> m_flagDigits;

    // Scratch of one scoring.
    mutable std::vector<quint16> m_altCount;
    mutable std::vector<quint16> m_cardCount;
    mutable std::vector<quint8> m_inList;     // per chunk: equals one of the codes
    mutable std::vector<quint8> m_inText;     // per chunk: occurs in the text of the codes
    mutable std::vector<quint8> m_depAllowed;
    // Per syndrome, valid while its stamp equals the current scoring number.
    struct RecordScratch
    {
        quint32 stamp = 0;      // touched: a code of a main rule or of a raising term matched
        quint32 chiefStamp = 0; // the chief test passed
        quint32 termStamp = 0;  // termBits are this scoring's
        quint32 hitHead = NoHit, hitTail = NoHit;
        quint8 termBits = 0;    // bit t: a group of term t counted a code
    };
    mutable std::vector<RecordScratch> m_scratch;
    mutable quint64 m_allowedMask = 0;
    mutable quint32 m_generation = 0;
    mutable std::vector<quint32> m_touchedAlt, m_touchedCard, m_touchedChunks, m_touchedRecords;
    mutable std::vector<Hit> m_hits;
    mutable std::vector<quint8> m_codeInChief;
};
