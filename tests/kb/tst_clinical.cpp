#include "kb/KbBuilder.h"
#include "kb/KbCompiler.h"
#include "kb/KbSources.h"

#include "data/DbConnection.h"
#include "data/ResultSet.h"
#include "support/ScratchServer.h"
#include "engine/RuleCodec.h"
#include "engine/SyndromeTable.h"
#include "data/TextCipher.h"
#include "kb/TsvFile.h"

#include <QSqlQuery>
#include <QTest>

// Textbook presentations run through the real syndrome scoring over the built
// knowledge base, the way the consultation screen runs it: findings, gender
// and age codes, the department list of the gender, the first finding as chief
// complaint when it may lead, the shown-candidates rule and the retry without
// a chief complaint.
class TestClinical : public QObject
{
    Q_OBJECT

private:
    kb::KbModel m_model;
    SyndromeTable m_table;

    static QString ageCode(int age)
    {
        return age < 6 ? "01292" : age < 14 ? "01293" : age < 45 ? "01084" : age < 60 ? "00990" : "00997";
    }

    const kb::Finding *finding(const QString &name) const
    {
        for (const kb::Finding &f : m_model.findings) {
            if (f.name == name || f.synonyms.contains(name))
                return &f;
        }
        return nullptr;
    }

    QList<TIll> analyse(const QStringList &codes, const QString &departments, const QString &chief) const
    {
        ScoreRequest request;
        request.codes = codes;
        request.depStr = departments;
        request.chief = chief;
        ScoreResult result = m_table.GetIllBySymLst(request);
        if (!result.ok())
            qWarning("%s", qPrintable(result.error));
        return result.candidates;
    }

    // The candidates the syndrome panel shows for one presentation.
    QStringList shown(const QString &gender, int age, const QStringList &findings) const
    {
        QStringList codes;
        for (const QString &name : findings) {
            const kb::Finding *f = finding(name);
            if (!f) {
                qWarning("unknown finding %s", qPrintable(name));
                continue;
            }
            if (!codes.contains(rules::FmtId(f->id)))
                codes.append(rules::FmtId(f->id));
        }
        const bool man = gender == QStringLiteral("男");
        codes.append(man ? "01294" : "01295");
        codes.append(ageCode(age));
        const QString departments = man ? "16,7,10,13,6,5,4,14,15,17,18,12,11,9,2,1,19,21,20,8,33,34,35,36,37,38,39,40,41,42"
                                        : "16,7,10,13,6,5,4,3,14,17,18,12,11,9,2,1,19,21,20,8,33,34,35,36,37,38,39,40,41,42";
        const kb::Finding *first = finding(findings.value(0));
        const QString chief = first && first->primary ? rules::FmtId(first->id) : QString();
        QList<TIll> candidates = analyse(codes, departments, chief);
        if (!candidates.isEmpty() && candidates.first().SymWeight >= 100)
            candidates.removeIf([](const TIll &c) { return c.SymWeight <= 30; });
        if (candidates.isEmpty() && !chief.isEmpty())
            candidates = analyse(codes, departments, QString());
        QStringList names;
        for (const TIll &c : candidates)
            names.append(c.Name);
        return names;
    }

private Q_SLOTS:
    void initTestCase()
    {
        kb::Problems problems;
        m_model = kb::readSources(QStringLiteral(CY_KB_SOURCE_DIR), problems);
        const TextCipher cipher(QStringLiteral("test key"));
        const kb::CompiledKb compiled = kb::compileKb(m_model, cipher, problems);
        QVERIFY(problems.isEmpty());

        testsupport::ScratchServer scratch(QStringLiteral("sqlite"));
        QVERIFY2(scratch.isValid(), qPrintable(scratch.error()));
        auto central = scratch.connect();
        QString error;
        QVERIFY2(kb::KbBuilder(compiled).buildCatalog(*central, &error), qPrintable(error));
        QSqlQuery query(central->database());
        QVERIFY2(central->exec(query, SyndromeTable::loadStatement(QStringLiteral("ai_tcm.syn")), &error), qPrintable(error));
        ResultSet rows = ResultSet::fromQuery(query);
        m_table.assign(SyndromeTable::LoadDisease(rows));
        QCOMPARE(m_table.MaxId(), m_model.syndromes.size());
    }

    void textbookPresentations()
    {
        kb::Problems problems;
        const QStringList columns = {"case", "gender", "age", "findings", "syndrome", "source"};
        const kb::TsvFile cases = kb::TsvFile::read(QStringLiteral(CY_CLINICAL_CASES_DIR), QStringLiteral("clinical_cases.tsv"), columns, problems);
        QVERIFY(problems.isEmpty());
        QVERIFY(cases.rows().size() >= 40);
        int amongShown = 0, first = 0;
        QStringList misses;
        for (const kb::TsvFile::Row &row : cases.rows()) {
            const QString expected = cases.cell(row, "syndrome");
            const QStringList names = shown(cases.cell(row, "gender"), cases.cell(row, "age").toInt(), kb::splitList(cases.cell(row, "findings")));
            amongShown += names.contains(expected) ? 1 : 0;
            first += names.value(0) == expected ? 1 : 0;
            if (names.value(0) != expected)
                misses.append(QStringLiteral("case %1: %2 → %3").arg(cases.cell(row, "case"), expected, names.join(QStringLiteral("，"))));
        }
        const int total = int(cases.rows().size());
        qInfo("named syndrome shown for %d of %d, first for %d of %d", amongShown, total, first, total);
        for (const QString &m : misses)
            qInfo("%s", qPrintable(m));
        QVERIFY2(amongShown * 10 >= total * 9, qPrintable(misses.join('\n')));
        QVERIFY2(first * 10 >= total * 7, qPrintable(misses.join('\n')));
    }
};

QTEST_GUILESS_MAIN(TestClinical)
#include "tst_clinical.moc"
