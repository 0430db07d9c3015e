/*
 * Runs small hand-built syndrome tables through two scorers, the plain reference walk and
 * SyndromeIndex, and holds both to the same expected text. Rows in the data slots build a table
 * and a request with the helpers below. The test slots flatten the candidates or their score terms
 * into one string, so a single comparison covers ids, scores, counts, flags and order.
 * Explanations must also be equal between the scorers and add up to the score they explain. The
 * requirement check and the code formatting are tested directly as well.
 */
#include "engine/ExplanationText.h"
#include "engine/ReferenceScorer.h"
#include "engine/RuleCodec.h"
#include "engine/SyndromeIndex.h"

#include <QTest>

// The data tables pass these types through columns, so the meta-type system has to know them. The
// macro must stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(TDisease)
Q_DECLARE_METATYPE(ScoreRequest)

namespace {

// A syndrome of department 1 with a main finding string and its group rates.
TDisease syn(int id, const QString &orValue, const QString &weight, const QString &symIdStr)
{
    // Units of the finding string are joined by "-". In the rows below 1105000001 reads as group
    // 1, tag 1 (the unit that opens its group), requirement 0, weight 5, one more character, then
    // the five-digit code 00001. ORValue holds one digit per group and Weight two, both in group
    // order, so "21" with "3020" gives group 1 OR 2 and rate 30, and group 2 OR 1 and rate 20.
    TDisease d;
    d.Id = id;
    d.Name = QStringLiteral("证候%1").arg(id);
    d.ORValue = orValue;
    d.Weight = weight;
    d.SymIdStr = symIdStr;
    // Has to agree with depStr in codes(); a row that changes neither is always inside the
    // requested department.
    d.Dep1 = QStringLiteral("1");
    return d;
}

// A copy of value changed by change.
template<typename T, typename Change>
T with(T value, Change change)
{
    // The parameter is already a copy, so a base record shared by many rows stays as it was and
    // calls can be nested to stack changes.
    change(value);
    return value;
}

ScoreRequest codes(const QString &list, int min = 20, const QString &chief = {})
{
    ScoreRequest r;
    // Skipping empty parts makes an empty list mean no findings instead of one empty code.
    r.codes = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // The lowest score a candidate may have. Rows whose expected score is under the default of 20
    // pass a smaller one, otherwise their result would be empty.
    r.outPreLmt = min;
    r.chief = chief;
    r.depStr = QStringLiteral("1");
    return r;
}

// "id/score/count/flag" per candidate, best first; or "error: message".
QString describe(const ScoreResult &result)
{
    // An error replaces the candidates in the text, so rows can expect a failure through the same
    // column. A successful result without candidates gives an empty string, which keeps the two
    // outcomes apart.
    if (!result.ok())
        return QStringLiteral("error: ") + result.error;
    QStringList out;
    for (const TIll &ill : result.candidates)
        out << QStringLiteral("%1/%2/%3/%4").arg(ill.Id).arg(ill.SymWeight).arg(ill.SymCount).arg(ill.MatchModFlag);
    return out.join(QLatin1Char(' '));
}

// The terms of an explanation: "kind<group>[fill/full](codes)points", x marking an excluded group.
QString describe(const ScoreExplanation &explanation)
{
    QStringList out;
    for (const ScoreTerm &t : explanation.terms) {
        QString term = ScoreTerm::kindName(t.kind);
        // Group 0 stands for a term tied to no numbered group or alternative, so it prints without
        // a number, as in "findingWeight(00001)+5".
        if (t.group != 0)
            term += QString::number(t.group);
        // Only group terms carry a fill count and a full rate. The fill count is the group's OR
        // digit, not the number of findings matched: one finding of an OR 2 group still prints
        // [2/30].
        if (t.kind == ScoreTerm::Group)
            term += QStringLiteral("[%1/%2%3]").arg(t.fillCount).arg(t.fullRate).arg(t.excluded ? "x" : "");
        // The sign is always printed, so a term worth nothing shows as +0 and stays visible in the
        // expected text.
        out << QStringLiteral("%1(%2)%3").arg(term, t.codes.join(u','), QString::asprintf("%+d", t.points));
    }
    return out.join(u' ');
}

// The best candidate's explanation from both scorers, checked to add up to its score.
QString explained(const QList<TDisease> &table, ScoreRequest request)
{
    // The request was taken by value, so switching explanations on here leaves the caller's copy
    // without them; explains() relies on that for its second check.
    request.explain = true;
    const ScoreResult plain = reference::GetIllBySymLst(table, request);
    const ScoreResult fast = SyndromeIndex(table).GetIllBySymLst(request);
    // Must come before first(), which needs a non-empty list. Failures in this helper are returned
    // as text, so the caller's comparison prints them next to the expected terms.
    if (plain.candidates.isEmpty() || fast.candidates.isEmpty())
        return QStringLiteral("no candidate");
    const TIll &a = plain.candidates.first();
    const TIll &b = fast.candidates.first();
    // Compares the stored terms themselves, not their printed form, so a difference in a field
    // that describe() leaves out is caught too.
    if (a.explanation != b.explanation)
        return QStringLiteral("plain %1 / fast %2").arg(describe(a.explanation), describe(b.explanation));
    if (a.explanation.total() != a.SymWeight || b.explanation.total() != b.SymWeight)
        return QStringLiteral("terms add up to %1, not %2").arg(a.explanation.total()).arg(a.SymWeight);
    return describe(a.explanation);
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to fill its rows. Helpers therefore live outside the class.
class TestScoring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scores_data()
    {
        QTest::addColumn<QList<TDisease>>("table");
        QTest::addColumn<ScoreRequest>("request");
        QTest::addColumn<QString>("expected");

        // Group 1 with OR 2 and rate 30: each of two findings earns 30 div 2.
        const TDisease half = syn(1, "2", "30", "1100000001-1000000002");
        // OR 2 means two findings fill the group, so one earns 30 / 2 = 15. The minimum is lowered
        // to 10 to let that through.
        QTest::newRow("one of two findings earns half the rate") << QList{half} << codes("00001", 10) << "1/15/1/-1";
        QTest::newRow("both findings make the group full") << QList{half} << codes("00001,00002", 10) << "1/30/2/-1";
        // Even with a minimum of 0, a syndrome that scores 0 is not listed.
        QTest::newRow("nothing matched, nothing kept") << QList{half} << codes("00009", 0) << "";
        // The unit's weight comes on top of the group's share: 20 + 5 = 25.
        QTest::newRow("weight digits are added")
                << QList{syn(1, "1", "20", "1105000001")} << codes("00001") << "1/25/1/-1";
        // Code 00001 stands in group 1 (rate 20) and again in group 2 (rate 30). Only the first
        // place is used, so the score is 20 and not 50.
        QTest::newRow("only the first occurrence of a code counts")
                << QList{syn(1, "11", "2030", "1100000001-2100000001")} << codes("00001") << "1/20/1/-1";
        // The code is searched for as text, not unit by unit. 03001 is found at offset 2 of
        // 1103001234, and the character two places before it, a 1, is taken as its weight. No
        // group character can precede it, so no group is credited and the count stays 0.
        QTest::newRow("a code inside a unit's head: its weight character, no group")
                << QList{syn(1, "1", "30", "1103001234")} << codes("03001", 1) << "1/1/0/-1";
        QTest::newRow("unknown group character: weight only")
                << QList{syn(1, "1", "30", "g105000001")} << codes("00001", 1) << "1/5/0/-1";

        const QString fiveGroups = QStringLiteral("1100000001-2100000002-3100000003-4100000004-5100000005");
        // Five groups at 10 each give 50, and having all five full adds 50 more.
        QTest::newRow("five full groups earn 50 more")
                << QList{syn(1, "11111", "1010101010", fiveGroups)} << codes("00001,00002,00003,00004,00005")
                << "1/100/5/-1";
        // Four units of ten characters and three dashes make 43, so the cut drops the fifth unit
        // cleanly.
        QTest::newRow("four full groups earn no bonus")
                << QList{syn(1, "1111", "10101010", fiveGroups.left(43))} << codes("00001,00002,00003,00004")
                << "1/40/4/-1";
        QTest::newRow("five groups, one not full: no bonus")
                << QList{syn(1, "11111", "1010101010", fiveGroups)} << codes("00001,00002,00003,00004")
                << "1/40/4/-1";
        const TDisease matchAll =
                with(syn(1, "11111", "1010101010", fiveGroups), [](TDisease &d) { d.MatchSymIdFlag = 1; });
        // The flag raises the result from 100 to 150, but only together with the bonus for five
        // full groups; the next row shows it does nothing on its own.
        QTest::newRow("MatchSymIdFlag makes five full groups 150")
                << QList{matchAll} << codes("00001,00002,00003,00004,00005") << "1/150/5/-1";
        QTest::newRow("MatchSymIdFlag without the bonus changes nothing")
                << QList{matchAll} << codes("00001,00002,00003,00004") << "1/40/4/-1";

        // Group 1 needs two of its units with requirement 2; its third unit has requirement 0.
        const TDisease needsTwo = syn(1, "11", "3040", "1120000001-1020000002-1000000003-2100000004");
        // Group 1 has just one of its two required findings, so its rate of 30 is dropped and its
        // finding is not counted either. Group 2 alone leaves 40 points and a count of 1.
        QTest::newRow("requirement unmet: the group is excluded")
                << QList{needsTwo} << codes("00001,00004") << "1/40/1/-1";
        // 00003 belongs to group 1 but carries requirement 0, so it cannot stand in for the
        // missing 00002.
        QTest::newRow("a unit of another requirement does not meet it")
                << QList{needsTwo} << codes("00001,00003,00004") << "1/40/1/-1";
        // All three findings count, yet group 1 has OR 1 and is capped at its rate: 30 + 40 = 70.
        QTest::newRow("requirement met") << QList{needsTwo} << codes("00001,00002,00004") << "1/70/3/-1";
        const TDisease allOf = syn(1, "21", "2020", "1190000001-1090000002-2100000003");
        // Requirement 9 asks for all the group's units that carry it, however many there are. With
        // 00002 absent, only group 2's 20 points remain.
        QTest::newRow("requirement 9 before another group: one unit missing")
                << QList{allOf} << codes("00001,00003") << "1/20/1/-1";
        QTest::newRow("requirement 9 before another group: all units")
                << QList{allOf} << codes("00001,00002,00003") << "1/40/3/-1";

        // Bonus alternatives and their decisive flags.
        const TDisease bonus = with(syn(1, "1", "10", "1100000001"), [](TDisease &d) {
            // In these rule strings "&" separates alternatives and "-" separates groups within
            // one. A group is a requirement digit, a two-digit score and one or more five-digit
            // codes, so 01000002 means requirement 0, 10 points, code 00002. The flag string holds
            // one character per alternative, by position.
            d.SymModIdStr = QStringLiteral("01000002");
            d.MatchModFlagStr = QStringLiteral("1");
        });
        // The sum is 10 + 10 = 20, which reaches the minimum, and only then does flag 1 lift it to
        // 150. The count stays 1 because bonus findings are not counted.
        QTest::newRow("decisive alternative: 150") << QList{bonus} << codes("00001,00002") << "1/150/1/1";
        QTest::newRow("decisive only after reaching the minimum") << QList{bonus} << codes("00001") << "";
        QTest::newRow("flag 0") << QList{with(bonus, [](TDisease &d) { d.MatchModFlagStr = QStringLiteral("0"); })}
                                << codes("00001,00002") << "1/20/1/0";
        const TDisease twoEqual = with(bonus, [](TDisease &d) { d.SymModIdStr = QStringLiteral("01000002&01000002"); });
        // Both alternatives score 10. A later one replaces the best only when it is strictly
        // better, so flag 0 of the first is used and the score stays 20.
        QTest::newRow("equal alternatives: the first one's flag")
                << QList{with(twoEqual, [](TDisease &d) { d.MatchModFlagStr = QStringLiteral("01"); })}
                << codes("00001,00002") << "1/20/1/0";
        const TDisease testResult = with(syn(1, "1", "10", "1100000001"), [](TDisease &d) {
            d.TestResultSymIdStr = QStringLiteral("01200002&01500002&00900002");
            d.MatchTestResultFlag = QStringLiteral("001");
        });
        // The alternatives score 12, 15 and 9. The best one adds 15 to the 10 of the group, and
        // its flag, the second character of "001", is 0, so nothing becomes decisive. The third
        // flag belongs to an alternative that did not win.
        QTest::newRow("test results add their best alternative")
                << QList{testResult} << codes("00001,00002") << "1/25/1/-1";
        QTest::newRow("decisive test result: 150 whatever the bonus flag")
                << QList{with(testResult, [](TDisease &d) {
                       d.MatchTestResultFlag = QStringLiteral("01");
                       d.SymModIdStr = QStringLiteral("00500002");
                       d.MatchModFlagStr = QStringLiteral("0");
                   })}
                << codes("00001,00002") << "1/150/1/1";
        // The second alternative wins with 20 points but has no character in the flag string. The
        // 1 read for the first alternative stays in force and makes the result 150.
        QTest::newRow("a better alternative without a flag keeps the earlier flag")
                << QList{with(bonus, [](TDisease &d) { d.SymModIdStr = QStringLiteral("01000002&02000002"); })}
                << codes("00001,00002") << "1/150/1/1";
        QTest::newRow("an empty alternative ends the reading")
                << QList{with(bonus, [](TDisease &d) {
                       d.SymModIdStr = QStringLiteral("&05000002");
                       d.MatchModFlagStr.clear();
                   })}
                << codes("00001", 1) << "1/10/1/-1";
        // The second group asks for two findings but can match only 00003, so the whole
        // alternative is worth 0, including the 30 points its first group had matched.
        QTest::newRow("a group with a requirement unmet scores the alternative 0")
                << QList{with(bonus, [](TDisease &d) {
                       d.SymModIdStr = QStringLiteral("03000002-22000003");
                       d.MatchModFlagStr.clear();
                   })}
                << codes("00001,00002,00003", 1) << "1/10/1/-1";
        // Penalty alternatives are summed, 5 + 3 = 8, while of the differentials only the best one
        // counts, 11 rather than 7. The result is 60 - 8 - 11 = 41.
        QTest::newRow("penalties and differentials are subtracted")
                << QList{with(syn(1, "1", "60", "1100000001"), [](TDisease &d) {
                       d.DecWeightSymIdStr = QStringLiteral("00500001&00300001");
                       d.DifferentialDiagnosis = QStringLiteral("00700001&01100001-00100009");
                   })}
                << codes("00001") << "1/41/1/-1";

        // Cardinal findings: requirement test, penalty and the chief finding.
        const TDisease cardinal = with(syn(1, "1", "60", "1100000001"), [](TDisease &d) {
            d.CardinalSymptom = QStringLiteral("11000001-2150000900008");
        });
        // Group 1 is met, but group 2 needs both 00009 and 00008. One failed group costs the
        // scores of all groups, 10 + 15 = 25, which leaves 35.
        QTest::newRow("requirement failed: every group's score is the penalty")
                << QList{cardinal} << codes("00001") << "1/35/1/-1";
        QTest::newRow("requirement met: no penalty")
                << QList{cardinal} << codes("00001,00009,00008") << "1/60/1/-1";
        const TDisease noCardinal = syn(2, "1", "60", "1100000001");
        const TDisease optionalCardinal = with(syn(3, "1", "60", "1100000001"), [](TDisease &d) {
            d.CardinalSymptom = QStringLiteral("01000001");
        });
        // Only the first syndrome names 00001 in a cardinal group with a requirement above 0. The
        // second has no cardinal rule and the third has requirement 0, so both are removed. The
        // kept one scores 60 - 25 + 12, where 12 is the chief finding's fifth of 60.
        QTest::newRow("chief finding keeps syndromes whose required group names it")
                << QList{cardinal, noCardinal, optionalCardinal} << codes("00001", 20, "00001") << "1/47/1/-1";
        QTest::newRow("chief finding named by no cardinal rule removes every syndrome")
                << QList{cardinal, noCardinal, optionalCardinal} << codes("00001", 20, "00099") << "";
        QTest::newRow("no chief finding: all kept")
                << QList{cardinal, noCardinal, optionalCardinal} << codes("00001,00009,00008")
                << "3/60/1/-1 2/60/1/-1 1/60/1/-1";
        const auto chiefRate = [&](const QString &weight) {
            return QList{with(cardinal, [&](TDisease &d) { d.Weight = weight; })};
        };
        QTest::newRow("chief finding adds a fifth of a high rate") << chiefRate("40") << codes("00001,00009,00008", 20, "00001")
                                                                   << "1/48/1/-1";
        // A fifth of 37 is 7.4 and adds 7; a fifth of 38 is 7.6 and adds 8. Together the two rows
        // tell rounding to nearest from cutting off.
        QTest::newRow("chief fifth rounds down") << chiefRate("37") << codes("00001,00009,00008", 20, "00001") << "1/44/1/-1";
        QTest::newRow("chief fifth rounds up") << chiefRate("38") << codes("00001,00009,00008", 20, "00001") << "1/46/1/-1";
        // The addition starts at 8, where a fifth is 1.6 and rounds to 2. At 7, in the next row,
        // nothing is added although 1.4 would round to 1.
        QTest::newRow("rate exactly 8: chief addition") << chiefRate("08") << codes("00001,00009,00008", 1, "00001")
                                                       << "1/10/1/-1";
        QTest::newRow("low rate: no chief addition") << chiefRate("07") << codes("00001,00009,00008", 1, "00001")
                                                    << "1/7/1/-1";

        // Order and cut.
        const QList<TDisease> tied = {syn(1, "1", "30", "1100000001"), syn(2, "1", "30", "1100000001"),
                                      syn(3, "2", "60", "1100000001-1000000002")};
        // Syndromes 1 and 2 agree in score and count, so only their position in the table decides,
        // and the later one comes first.
        QTest::newRow("full ties: later syndrome first") << tied << codes("00001,00002") << "3/60/2/-1 2/30/1/-1 1/30/1/-1";
        QTest::newRow("sort type 0: earlier syndrome first")
                << tied << with(codes("00001,00002"), [](ScoreRequest &r) { r.sortType = 0; })
                << "3/60/2/-1 1/30/1/-1 2/30/1/-1";
        const QList<TDisease> countTie = {syn(1, "1", "30", "1100000001"), syn(2, "2", "30", "1100000001-1000000002")};
        // Both score 30, but syndrome 2 needs two findings for it and has the higher count, which
        // is compared before table position.
        QTest::newRow("equal scores: more matched findings first") << countTie << codes("00001,00002")
                                                                   << "2/30/2/-1 1/30/1/-1";
        QTest::newRow("sort type 0 ignores matched findings")
                << countTie << with(codes("00001,00002"), [](ScoreRequest &r) { r.sortType = 0; })
                << "1/30/1/-1 2/30/2/-1";
        QList<TDisease> seven;
        for (int i = 1; i <= 7; ++i)
            seven << syn(i, "1", QString::number(20 + i), "1100000001");
        // The rates run from 21 to 27, so all seven pass the minimum and only the limit of four
        // removes any.
        QTest::newRow("cut to the four best") << seven << codes("00001") << "7/27/1/-1 6/26/1/-1 5/25/1/-1 4/24/1/-1";

        // Departments and records never scored.
        const TDisease elsewhere = with(syn(1, "1", "30", "1100000001"), [](TDisease &d) {
            d.Dep1 = QStringLiteral("3");
            d.Dep2 = QStringLiteral("5,6");
        });
        // Either side may list several departments and one in common is enough: here 6, from Dep2.
        QTest::newRow("a further department matches")
                << QList{elsewhere} << with(codes("00001"), [](ScoreRequest &r) { r.depStr = QStringLiteral("2,6"); })
                << "1/30/1/-1";
        QTest::newRow("no department matches")
                << QList{elsewhere} << with(codes("00001"), [](ScoreRequest &r) { r.depStr = QStringLiteral("2,7"); })
                << "";
        // The second string has nine characters, fewer than one unit. It does contain 00001 as
        // text, so it is the length check and not a missing match that drops it.
        QTest::newRow("id 0 and short finding strings are skipped")
                << QList{syn(0, "1", "30", "1100000001"), syn(2, "1", "30", "110000001")} << codes("00001,0000001")
                << "";

        // Malformed rule texts.
        QTest::newRow("non-digit OR: no main score, other terms still count")
                << QList{with(bonus, [](TDisease &d) {
                       d.ORValue = QStringLiteral("x");
                       d.SymModIdStr = QStringLiteral("02500002");
                       d.MatchModFlagStr = QStringLiteral("0");
                   })}
                << codes("00001,00002") << "1/25/0/0";
        // Group 1 has its two rate digits and group 2 has none. The main rule then scores nothing
        // at all, not even group 1, while the bonus still adds its 25.
        QTest::newRow("missing rate digits: no main score")
                << QList{with(syn(1, "11", "30", "1100000001-2100000002"), [](TDisease &d) {
                       d.SymModIdStr = QStringLiteral("02500002");
                   })}
                << codes("00001,00002") << "1/25/0/-1";
        // No finding here matches anything, and the first syndrome is well formed, yet the request
        // fails: requirement and score digits are checked whether or not their codes are reported.
        // The message names the syndrome, the field and the group.
        QTest::newRow("non-digit requirement ends the scoring")
                << QList{bonus, with(syn(7, "1", "30", "1100000001"), [](TDisease &d) {
                             d.SymModIdStr = QStringLiteral("01000002-x1000003");
                         })}
                << codes("00009")
                << QStringLiteral("error: 规则数据错误：证候 7 的 SymModIdStr 第 2 组的要求位“x”不是数字");
        QTest::newRow("non-digit score in a penalty ends the scoring")
                << QList{with(syn(8, "1", "30", "1100000001"), [](TDisease &d) {
                       d.DecWeightSymIdStr = QStringLiteral("0a100001");
                   })}
                << codes("00009") << QStringLiteral("error: 规则数据错误：证候 8 的 DecWeightSymIdStr 第 1 组的分值“a1”不是数字");
        const TDisease badFlag = with(bonus, [](TDisease &d) { d.MatchModFlagStr = QStringLiteral("y"); });
        QTest::newRow("non-digit flag of the best alternative ends the scoring")
                << QList{badFlag} << codes("00001,00002")
                << QStringLiteral("error: 规则数据错误：证候 1 的 MatchModFlag 第 1 位“y”不是数字");
        // Flags, unlike scores and requirements, are read only when their alternative becomes the
        // best. Without 00002 it never does, so the same record scores normally.
        QTest::newRow("non-digit flag of an alternative never best is not read")
                << QList{badFlag} << codes("00001", 1) << "1/10/1/-1";
        QTest::newRow("syndromes outside the departments are not read")
                << QList{with(badFlag, [](TDisease &d) { d.Dep1 = QStringLiteral("9"); })} << codes("00001,00002")
                << "";
    }

    void scores()
    {
        QFETCH(QList<TDisease>, table);
        QFETCH(ScoreRequest, request);
        QFETCH(QString, expected);
        // The reference walk is compared first, so a wrong expectation shows up there before the
        // index is looked at.
        QCOMPARE(describe(reference::GetIllBySymLst(table, request)), expected);
        QCOMPARE(describe(SyndromeIndex(table).GetIllBySymLst(request)), expected);
    }

    void explains_data()
    {
        QTest::addColumn<QList<TDisease>>("table");
        QTest::addColumn<ScoreRequest>("request");
        QTest::addColumn<QString>("expected");

        QTest::newRow("group shares and finding weights")
                << QList{syn(1, "21", "3020", "1102000001-1000000002-2103000003")} << codes("00001,00003")
                << "findingWeight1(00001)+2 findingWeight2(00003)+3 group1[2/30](00001)+15 group2[1/20](00003)+20";
        // The weight of 4 survives the exclusion while the group's share becomes 0, so this
        // syndrome scores 44.
        QTest::newRow("a group short of its required findings keeps only their weights")
                << QList{syn(1, "11", "3040", "1124000001-1020000002-2100000004")} << codes("00001,00004")
                << "findingWeight1(00001)+4 group1[1/30x](00001)+0 group2[1/40](00004)+40";
        // OR 0 gives the group no share to hand out. Its finding keeps only its weight of 3.
        QTest::newRow("a group without OR digit earns nothing")
                << QList{syn(1, "01", "3020", "1103000001-2100000002")} << codes("00001,00002")
                << "findingWeight1(00001)+3 group1[0/30](00001)+0 group2[1/20](00002)+20";
        QTest::newRow("a finding of no group: its weight")
                << QList{syn(1, "1", "30", "g105000001")} << codes("00001", 1) << "findingWeight(00001)+5";

        const QString fiveGroups = QStringLiteral("1100000001-2100000002-3100000003-4100000004-5100000005");
        const QString allFive = QStringLiteral("00001,00002,00003,00004,00005");
        const QString fiveTerms = QStringLiteral("group1[1/10](00001)+10 group2[1/10](00002)+10 group3[1/10](00003)+10 "
                                                 "group4[1/10](00004)+10 group5[1/10](00005)+10 allGroupsFull()+50");
        QTest::newRow("five full groups") << QList{syn(1, "11111", "1010101010", fiveGroups)} << codes(allFive)
                                          << fiveTerms;
        // The terms are steps, not totals: 50 from the groups, 50 for all being full, and 50 more
        // to arrive at 150.
        QTest::newRow("decisive main rule")
                << QList{with(syn(1, "11111", "1010101010", fiveGroups), [](TDisease &d) { d.MatchSymIdFlag = 1; })}
                << codes(allFive) << fiveTerms + QStringLiteral(" mainDecisive()+50");

        // Each number is the alternative that scored. Both penalties appear because they add up,
        // while the differential and the bonus show only their best, the second of each. The sum
        // is -5 - 3 - 11 + 4 + 12 + 60 = 57.
        QTest::newRow("penalties, differential and bonuses")
                << QList{with(syn(1, "1", "60", "1100000001"), [](TDisease &d) {
                       d.DecWeightSymIdStr = QStringLiteral("00500001&00300001-00200009");
                       d.DifferentialDiagnosis = QStringLiteral("00700001&01100001-00100009");
                       d.TestResultSymIdStr = QStringLiteral("00400001");
                       d.SymModIdStr = QStringLiteral("01000001&01200001");
                   })}
                << codes("00001")
                << "penalty1(00001)-5 penalty2(00001)-3 differential2(00001)-11 testBonus1(00001)+4 bonus2(00001)+12 "
                   "group1[1/60](00001)+60";
        // The decisive term carries whatever is missing to 150, here 150 - 20 = 130, so that the
        // terms still add up.
        QTest::newRow("decisive bonus")
                << QList{with(syn(1, "1", "10", "1100000001"), [](TDisease &d) {
                       d.SymModIdStr = QStringLiteral("01000002");
                       d.MatchModFlagStr = QStringLiteral("1");
                   })}
                << codes("00001,00002") << "bonus1(00002)+10 group1[1/10](00001)+10 decisive(00002)+130";

        const TDisease cardinal = with(syn(1, "1", "40", "1100000001"), [](TDisease &d) {
            d.CardinalSymptom = QStringLiteral("11000001-2150000900008");
        });
        QTest::newRow("chief complaint and its bonus") << QList{cardinal} << codes("00001,00009,00008", 20, "00001")
                                                       << "chiefComplaint(00001)+0 chiefBonus1(00001)+8 "
                                                          "group1[1/40](00001)+40 cardinal(00001,00009,00008)+0";
        // The cardinal term lists the findings that were present, although the penalty is the full
        // 25.
        QTest::newRow("chief findings missing: their penalty")
                << QList{cardinal} << codes("00001,00009", 10) << "group1[1/40](00001)+40 cardinal(00001,00009)-25";
        // The flag is not a digit but its alternative does not match. The index must still give
        // the same terms as the reference walk.
        QTest::newRow("a syndrome the index leaves to the plain walk")
                << QList{with(syn(1, "1", "10", "1100000001"), [](TDisease &d) {
                       d.SymModIdStr = QStringLiteral("01000002");
                       d.MatchModFlagStr = QStringLiteral("y");
                   })}
                << codes("00001", 1) << "group1[1/10](00001)+10";
    }

    void explains()
    {
        QFETCH(QList<TDisease>, table);
        QFETCH(ScoreRequest, request);
        QFETCH(QString, expected);
        QCOMPARE(explained(table, request), expected);
        // Asked for nothing, the scoring explains nothing.
        for (const TIll &ill : SyndromeIndex(table).GetIllBySymLst(request).candidates)
            QVERIFY(ill.explanation.isEmpty());
    }

    void explanationLines_data()
    {
        QTest::addColumn<TDisease>("syndrome");
        QTest::addColumn<ScoreRequest>("request");
        QTest::addColumn<QString>("expected");

        // Group 1 has OR 2, so each finding's share is 40 / 2 = 20 and the chief addition is a
        // fifth of that share, 4, not of the whole rate. The group line gives 40 + 5 + 4 + 4 = 53,
        // and group 2 adds 15 to make 68.
        QTest::newRow("groups, chief complaint and total")
                << with(syn(1, "21", "4015", "1105000001-1004000002-2100000003"), [](TDisease &d) {
                       d.CardinalSymptom = QStringLiteral("11500001");
                   })
                << codes("00001,00002,00003,00009", 20, "00001")
                << "主诉：恶寒（属本证主症）|主症：恶寒（符合）|第1组（2项满分40）：恶寒+5（主诉+4）、无汗+4 → 53|"
                   "第2组（1项满分15）：苔薄白 → 15|合计：68";
        // 00099 has no name in the test's table, so the line shows the code itself. The total is
        // -15 + 0 + 50 - 20 - 10 = 5, which needs the minimum of 1.
        QTest::newRow("penalties, unnamed codes and a group short of its findings")
                << with(syn(1, "1", "30", "1120000001-1020000002"), [](TDisease &d) {
                       d.CardinalSymptom = QStringLiteral("11500002");
                       d.DecWeightSymIdStr = QStringLiteral("02000009");
                       d.DifferentialDiagnosis = QStringLiteral("01000099");
                       d.SymModIdStr = QStringLiteral("05000003");
                   })
                << codes("00001,00003,00009,00099", 1)
                << "主症不足：-15|第1组（必备症状不足，不计组分）：恶寒 → 0|加分：苔薄白 +50|减分：咽喉肿痛 -20|"
                   "鉴别减分：00099 -10|合计：5";
        // The terms before the decisive one sum to -15 + 20 + 3 + 50 = 58. The text states the
        // fixed result of 150 instead of the 92 points added.
        QTest::newRow("decisive bonus and a finding of no group")
                << with(syn(1, "1", "20", "1100000001-g103000009"), [](TDisease &d) {
                       d.SymModIdStr = QStringLiteral("05000002");
                       d.MatchModFlagStr = QStringLiteral("1");
                       d.CardinalSymptom = QStringLiteral("2150000900008");
                   })
                << codes("00001,00002,00009")
                << "主症不足（仅见咽喉肿痛）：-15|第1组（1项满分20）：恶寒 → 20|附加分：咽喉肿痛 +3|加分：无汗 +50|"
                   "决定性加分（无汗）：定为150分|合计：150";
    }

    void explanationLines()
    {
        QFETCH(TDisease, syndrome);
        QFETCH(ScoreRequest, request);
        QFETCH(QString, expected);
        request.explain = true;
        const ScoreResult result = SyndromeIndex({syndrome}).GetIllBySymLst(request);
        // A failed comparison leaves the slot, so the access to candidate 0 below is reached only
        // when there is one.
        QCOMPARE(result.candidates.size(), 1);
        // A code that is not listed makes the lookup return an empty name.
        const QHash<QString, QString> names = {{"00001", "恶寒"}, {"00002", "无汗"}, {"00003", "苔薄白"}, {"00009", "咽喉肿痛"}};
        QCOMPARE(explanation::lines(result.candidates[0].explanation, [&](const QString &code) { return names.value(code); })
                         .join(u'|'),
                 expected);
    }

    void chkMustSym_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("codes");
        QTest::addColumn<int>("expected");
        QTest::newRow("group without a tag is satisfied") << 3 << "" << 0;
        QTest::newRow("requirement 0 is satisfied") << 2 << "" << 0;
        QTest::newRow("requirement 2, one unit") << 1 << "00001" << -1;
        QTest::newRow("requirement 2, two units") << 1 << "00002,00001" << 0;
        QTest::newRow("last group reads to the end") << 4 << "00005" << 0;
        QTest::newRow("last group, none") << 4 << "00001" << -1;
    }

    void chkMustSym()
    {
        QFETCH(int, group);
        QFETCH(QString, codes);
        QFETCH(int, expected);
        // Group 1 requires two findings, group 2 none and group 4 one; group 3 does not occur.
        // Group 4 stands last, so its units end with the string and not at another group. The
        // result is 0 when satisfied and -1 when not.
        const QString rule = QStringLiteral("1120000001-1020000002-2100000003-4110000005");
        QCOMPARE(reference::ChkMustSym(group, codes.split(QLatin1Char(','), Qt::SkipEmptyParts), rule), expected);
    }

    void fmtId_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("code");
        // Ids are padded with zeros to the five digits used in the rule strings. Longer ids pass
        // unchanged, never cut.
        QTest::newRow("short") << "7" << "00007";
        QTest::newRow("three") << "123" << "00123";
        QTest::newRow("six") << "123456" << "123456";
    }

    void fmtId()
    {
        QFETCH(QString, id);
        QFETCH(QString, code);
        QCOMPARE(rules::FmtId(id), code);
    }
};

// The tests need an application object but no display. The moc output is included because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestScoring)
#include "tst_scoring.moc"
