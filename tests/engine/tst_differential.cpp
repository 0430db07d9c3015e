/*
 * Puts generated rule tables and requests through two scorers and demands equal results. For each
 * seed one table is made: reference::GetIllBySymLst gets that table with every request, while a
 * SyndromeIndex is built from it once and then asked again and again. The _data slot sets the
 * generator's settings per row, and describe and differs turn a mismatch into a message naming the
 * seed, the request and the field. Counters kept along the way stop a run from passing on empty
 * results.
 */
#include "engine/ReferenceScorer.h"
#include "engine/SyndromeIndex.h"
#include "support/RuleGenerator.h"

#include <QTest>

// The compiled index against the plain walk, on random rule tables and findings.
class TestDifferential : public QObject
{
    Q_OBJECT

private:
    // Renders the request for the failure messages, so that a failing case can be recognised and
    // rebuilt without a debugger.
    static QString describe(const ScoreRequest &r)
    {
        return QStringLiteral("codes=%1 chief=%2 deps=%3 limit=%4 min=%5 sort=%6 explain=%7")
                .arg(r.codes.join(u','), r.chief, r.depStr)
                .arg(r.outCountLmt)
                .arg(r.outPreLmt)
                .arg(r.sortType)
                .arg(r.explain);
    }

    // Returns the name of the first field in list order that differs, or an empty string if the
    // listed fields agree. Scores are compared with plain equality, so both scorers must reach the
    // same value and not merely a close one. A field missing from this list would go unchecked.
    static QString differs(const TIll &a, const TIll &b)
    {
        const QList<std::pair<QString, bool>> fields = {
            {QStringLiteral("Id"), a.Id == b.Id},
            {QStringLiteral("Name"), a.Name == b.Name},
            {QStringLiteral("SymWeight"), a.SymWeight == b.SymWeight},
            {QStringLiteral("SymCount"), a.SymCount == b.SymCount},
            {QStringLiteral("MatchModFlag"), a.MatchModFlag == b.MatchModFlag},
            {QStringLiteral("FromType"), a.FromType == b.FromType},
            {QStringLiteral("Tre"), a.Tre == b.Tre},
            {QStringLiteral("Pre"), a.Pre == b.Pre},
            {QStringLiteral("AcuId"), a.AcuId == b.AcuId},
            {QStringLiteral("reference"), a.reference == b.reference},
            {QStringLiteral("ModPreId"), a.ModPreId == b.ModPreId},
            {QStringLiteral("Medid1/HerId1"), a.Medid1 == b.Medid1 && a.HerId1 == b.HerId1},
            {QStringLiteral("ICD10/InfectionFlag/ConditionIdStr"),
             a.ICD10 == b.ICD10 && a.InfectionFlag == b.InfectionFlag && a.ConditionIdStr == b.ConditionIdStr},
            {QStringLiteral("SurgeryTag"), a.SurgeryTag == b.SurgeryTag},
            {QStringLiteral("foods"), a.recommendFood == b.recommendFood && a.notRecommendFood == b.notRecommendFood},
            {QStringLiteral("explanation"), a.explanation == b.explanation},
        };
        for (const auto &[name, same] : fields) {
            if (!same)
                return name;
        }
        return {};
    }

private Q_SLOTS:
    void sameAsPlainWalk_data()
    {
        QTest::addColumn<double>("malformed");
        QTest::addColumn<int>("vocabulary");
        QTest::addColumn<int>("maxGroups");
        QTest::addColumn<int>("departments");
        QTest::newRow("well-formed") << 0.0 << 40 << 6 << 12;
        QTest::newRow("well-formed, few codes") << 0.0 << 12 << 6 << 12;
        // The group limit of 18 goes past the fifteen slots the rule text readers take, so both
        // scorers have to treat the surplus alike.
        QTest::newRow("more than 15 groups") << 0.0 << 30 << 18 << 12;
        QTest::newRow("many departments") << 0.0 << 30 << 6 << 90;
        // A malformed value above zero also switches on the demand for errors at the end of the
        // test.
        QTest::newRow("some malformed") << 0.01 << 30 << 6 << 12;
        QTest::newRow("many malformed") << 0.05 << 20 << 8 << 12;
    }

    void sameAsPlainWalk()
    {
        QFETCH(double, malformed);
        QFETCH(int, vocabulary);
        QFETCH(int, maxGroups);
        QFETCH(int, departments);
        int errors = 0;
        int candidates = 0;
        // 30 seeds with 40 requests give 1200 comparisons per data row. The index serves all 40
        // requests of its seed, so anything one request left behind in it could show up in a later
        // one.
        for (quint32 seed = 1; seed <= 30; ++seed) {
            RuleGenerator generator(seed, {vocabulary, maxGroups, 4, 3, malformed, departments});
            const QList<TDisease> table = generator.table(150);
            const SyndromeIndex index(table);
            for (int i = 0; i < 40; ++i) {
                // The argument cycles through 1 to 12 while explain alternates: i = 13 gives 2
                // with the explanation on, i = 24 gives 1 with it off.
                ScoreRequest request = generator.request(1 + i % 12);
                request.explain = i % 2 == 1;
                const ScoreResult expected = reference::GetIllBySymLst(table, request);
                const ScoreResult actual = index.GetIllBySymLst(request);
                const QString where = QStringLiteral("seed %1, request %2: %3").arg(seed).arg(i).arg(describe(request));
                // Refusals must agree down to the error text, so a malformed rule has to be
                // reported in the same words by both.
                QVERIFY2(actual.error == expected.error, qPrintable(where + QStringLiteral("\n  ") + actual.error
                                                                    + QStringLiteral(" / ") + expected.error));
                // The sizes are settled first because the loop below indexes both lists by the
                // expected length.
                QVERIFY2(actual.candidates.size() == expected.candidates.size(), qPrintable(where));
                for (qsizetype c = 0; c < expected.candidates.size(); ++c) {
                    const QString field = differs(actual.candidates[c], expected.candidates[c]);
                    QVERIFY2(field.isEmpty(),
                             qPrintable(QStringLiteral("%1\n  candidate %2 differs in %3 (fast %4/%5, plain %6/%7)")
                                                .arg(where).arg(c).arg(field)
                                                .arg(actual.candidates[c].Id).arg(actual.candidates[c].SymWeight)
                                                .arg(expected.candidates[c].Id).arg(expected.candidates[c].SymWeight)));
                    // Explained, the terms add up to the score; unasked, there are none.
                    const TIll &ill = actual.candidates[c];
                    QVERIFY2(request.explain ? ill.explanation.total() == ill.SymWeight : ill.explanation.isEmpty(),
                             qPrintable(QStringLiteral("%1\n  candidate %2: terms add up to %3, score %4")
                                                .arg(where).arg(c).arg(ill.explanation.total()).arg(ill.SymWeight)));
                }
                errors += expected.ok() ? 0 : 1;
                candidates += int(expected.candidates.size());
            }
        }
        // The generated cases must exercise what they are meant to.
        QVERIFY(candidates > 500);
        // Rows without malformed rules make no claim about errors; they merely have to agree.
        if (malformed > 0)
            QVERIFY(errors > 0);
    }
};

QTEST_GUILESS_MAIN(TestDifferential)
#include "tst_differential.moc"
