/*
 * Builds a knowledge base from the sources into a scratch server, loads it through that server's
 * gateway, and then runs a table of clinical cases through the analysis. The setup slot fills the
 * shared knowledge base and the syndrome-to-department map once; the later slot only reads them.
 * For each case the finding names become ids, the ids become entered findings, and the analysis
 * returns scored syndromes in order. The expected syndrome is looked for anywhere in that list and
 * at its head. Two percentages over the table decide the test, while the tallies by department and
 * the missed cases are printed for diagnosis.
 */
#include "kb/KbBuilder.h"
#include "kb/KbCompiler.h"
#include "kb/KbSources.h"
#include "kb/TsvFile.h"

#include "data/DbConnection.h"
#include "data/TextCipher.h"
#include "engine/Analysis.h"
#include "engine/KnowledgeBase.h"
#include "support/ScratchServer.h"

#include <QTest>

// Textbook presentations run through the consultation's analysis over the built
// knowledge base, loaded the way the workstation loads it: each finding entered
// by the id the search offers for its name, the first one as primary finding
// when it may lead, and the gender and age of the case. The explanation of every
// syndrome shown adds up to its score.
class TestClinical : public QObject
{
    Q_OBJECT

private:
    KnowledgeBase m_knowledge;
    QHash<QString, QString> m_departmentOf; // syndrome name → its main department's name

    // The id the finding search offers for a name: the first finding alias of that name.
    QString findingId(const QString &name) const
    {
        // The first match in list order wins, so when two findings share a name the order of the
        // aliases decides which id is used.
        for (const TAliease &a : m_knowledge.aliases().items()) {
            if (a.types == u"1" && a.name == name)
                return a.id;
        }
        return {};
    }

    // The syndromes the syndrome panel shows for one presentation, with their explanations.
    QList<TIll> shown(const QString &gender, const QString &age, const QStringList &names) const
    {
        analysis::Findings findings;
        QString primaryId;
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString &name = names[i];
            const QString id = findingId(name);
            // Only the first name of a case can lead, and only if its alias is tagged "1".
            // Otherwise primaryId stays empty and the analysis runs without a primary finding.
            const bool primary = i == 0 && m_knowledge.aliases().GetPrimaryTagById(id) == u"1";
            const Result<analysis::Finding> entered =
                    analysis::enterFinding(findings, m_knowledge.aliases(), id, {}, primary);
            // A finding that cannot be entered is reported and left out, and the case goes on with
            // the rest. Because of the continue, a rejected first finding never becomes primaryId.
            if (!entered) {
                qWarning("%s: %s", qPrintable(name), qPrintable(entered.error()));
                continue;
            }
            if (primary)
                primaryId = id;
        }
        // Explanations are requested because the caller compares their total with the score of
        // each syndrome.
        const analysis::AnalysisResult result =
                analysis::Ai(findings, primaryId, gender, age, m_knowledge.syndromes(), nullptr,
                             analysis::Explanations::Include);
        // A failed analysis only warns here; the case is then judged by whatever syndromes the
        // result holds.
        if (!result.ok())
            qWarning("%s", qPrintable(result.error));
        return result.syndromes;
    }

private Q_SLOTS:
    void initTestCase()
    {
        kb::Problems problems;
        const kb::KbModel model = kb::readSources(QStringLiteral(CY_KB_SOURCE_DIR), problems);
        // The key is arbitrary, but the aliases must be deciphered below with the same cipher that
        // compiled them.
        const TextCipher cipher(QStringLiteral("test key"));
        const kb::CompiledKb compiled = kb::compileKb(model, cipher, problems);
        QVERIFY(problems.isEmpty());
        QHash<QString, QString> departmentNames;
        // Departments have numeric ids while a syndrome names its department by text, so the ids
        // are turned into text to serve as keys.
        for (const kb::Department &d : model.departments)
            departmentNames.insert(QString::number(d.id), d.name);
        for (const kb::Syndrome &s : model.syndromes)
            m_departmentOf.insert(s.name, departmentNames.value(s.dep1));

        testsupport::ScratchServer scratch(QStringLiteral("sqlite"));
        QVERIFY2(scratch.isValid(), qPrintable(scratch.error()));
        const kb::KbBuilder builder(compiled);
        QString error;
        // Both the local file and the central catalog have to be built before the gateway is used
        // to load from them.
        QVERIFY2(builder.buildLocal(scratch.paths().localSqliteFile(), &error), qPrintable(error));
        QVERIFY2(builder.buildCatalog(*scratch.connect(), &error), qPrintable(error));
        QVERIFY(m_knowledge.LoadData(scratch.gateway()));
        QVERIFY(m_knowledge.GetAliases(scratch.gateway(), 1, [&](const QString &s) { return cipher.DeCrypt(s); }));
        QCOMPARE(m_knowledge.syndromes().MaxId(), model.syndromes.size());
        QVERIFY(scratch.errors().reports.isEmpty());
    }

    void textbookPresentations()
    {
        kb::Problems problems;
        const QStringList columns = {"case", "gender", "age", "findings", "syndrome", "source"};
        const kb::TsvFile cases = kb::TsvFile::read(QStringLiteral(CY_CLINICAL_CASES_DIR), QStringLiteral("clinical_cases.tsv"), columns, problems);
        QVERIFY(problems.isEmpty());
        // The minimum also keeps the percentages from passing on an empty table, where 0 * 100 >=
        // 0 * 95 would hold.
        QVERIFY(cases.rows().size() >= 40);
        struct Tally
        {
            int cases = 0, shown = 0, first = 0;
        };
        QMap<QString, Tally> byDepartment;
        int amongShown = 0, first = 0;
        QStringList misses;
        for (const kb::TsvFile::Row &row : cases.rows()) {
            const QString expected = cases.cell(row, "syndrome");
            QStringList names, scored;
            for (const TIll &c : shown(cases.cell(row, "gender"), cases.cell(row, "age"),
                                       kb::splitList(cases.cell(row, "findings")))) {
                // A mismatch ends the test function at once, so no percentages are printed after a
                // wrong explanation.
                QVERIFY2(c.explanation.total() == c.SymWeight,
                         qPrintable(QStringLiteral("case %1, %2: the explanation adds up to %3, the score is %4")
                                            .arg(cases.cell(row, "case"), c.Name)
                                            .arg(c.explanation.total())
                                            .arg(c.SymWeight)));
                names << c.Name;
                scored << QStringLiteral("%1 %2").arg(c.Name).arg(c.SymWeight);
            }
            const int isShown = names.contains(expected) ? 1 : 0;
            // On an empty result value(0) gives an empty string instead of reading past the end,
            // so the case counts as not first.
            const int isFirst = names.value(0) == expected ? 1 : 0;
            Tally &department = byDepartment[m_departmentOf.value(expected)];
            ++department.cases;
            department.shown += isShown;
            department.first += isFirst;
            amongShown += isShown;
            first += isFirst;
            // A case is listed here even when its syndrome was shown further down, so the list
            // serves both thresholds. Each entry gives the shown syndromes with their scores.
            if (names.value(0) != expected)
                misses.append(QStringLiteral("case %1: %2 → %3").arg(cases.cell(row, "case"), expected, scored.join(QStringLiteral("，"))));
        }
        const int total = int(cases.rows().size());
        qInfo("named syndrome shown for %d of %d, first for %d of %d", amongShown, total, first, total);
        for (auto it = byDepartment.cbegin(); it != byDepartment.cend(); ++it)
            qInfo("%s: shown for %d of %d, first for %d", qPrintable(it.key()), it->shown, it->cases, it->first);
        for (const QString &m : misses)
            qInfo("%s", qPrintable(m));
        // Multiplying instead of dividing avoids rounding. With 40 cases, 38 must be shown (3800
        // >= 3800) and 34 must come first (3400 >= 3400); with 41 cases, 38 shown would fail
        // because 3800 < 3895.
        QVERIFY2(amongShown * 100 >= total * 95, qPrintable(misses.join('\n')));
        QVERIFY2(first * 100 >= total * 85, qPrintable(misses.join('\n')));
    }
};

QTEST_GUILESS_MAIN(TestClinical)
#include "tst_clinical.moc"
