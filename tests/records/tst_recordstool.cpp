// cytool demo visits and cytool audit on the demo clinic: demo visits are
// stored with their patients and prescriptions, and the audit log names who
// stored which fields of which row.
#include "data/AppSettings.h"
#include "data/IniFile.h"
#include "support/KnowledgeWorld.h"
#include "support/ProgramRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// CYTOOL_PATH has to be a string literal set by the build, because QStringLiteral accepts nothing
// else. The program runs on its own, so a test passes it its state through the arguments and the
// settings file they name.
testsupport::ProgramRun cytool(const QStringList &args)
{
    return testsupport::runProgram(QStringLiteral(CYTOOL_PATH), args, 120000);
}

} // namespace

class TestRecordsTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows added here are global data: Qt Test runs each test function once per row, and combines
    // them with a function's own rows where it has any.
    void initTestCase_data() { testsupport::addServerRows(); }

    void demoVisitsAreAudited()
    {
        CY_KNOWLEDGE_WORLD(world);
        QVERIFY2(world.seedClinic(), qPrintable(world.error()));
        // The one settings file links both sides: the test writes the scratch server into it, and
        // each run of the tool gets it through --settings. Server and cipher key must be in it
        // before the first run.
        const QString ini = world.server().paths().settingsFile();
        QVERIFY(AppSettings(ini).setServer(world.server().config()));
        QVERIFY(IniFile(ini).writeString(QStringLiteral("CIPHER"), QStringLiteral("Key"), testsupport::KnowledgeWorld::cipherKey()));

        const testsupport::ProgramRun added = cytool({"demo", "visits", "--kb", QStringLiteral(CY_KB_SOURCE_DIR), "--settings", ini,
                                                      "--allow-postgres", "--count", "6", "--json"});
        QVERIFY2(added.exitCode == 0, added.errors.constData());
        // The tool's own count is checked first: six visits are spread over three patients, so a
        // patient can have more than one visit.
        QCOMPARE(QJsonDocument::fromJson(added.output)["visits"].toInt(), 6);
        QCOMPARE(QJsonDocument::fromJson(added.output)["patients"].toInt(), 3);

        TDMServer &db = world.server().gateway();
        Result<ResultSet> visits = db.query(Sql("SELECT outpatNum, patId, drId, clinicTimes, symIds, prContent, fee FROM his_reg_a "
                                                "WHERE shopId = 1 ORDER BY id"));
        QVERIFY(visits);
        QCOMPARE(visits->recordCount(), 6);
        // A separator in symIds means at least two findings, and a leading "1|" in prContent means
        // the first piece is a herb prescription.
        QVERIFY(visits->text("symIds").contains(u'|'));
        QVERIFY(visits->text("prContent").startsWith(QStringLiteral("1|")));
        QVERIFY(visits->integer("fee") > 0);
        // Number, patient and doctor come from the visit with the lowest id, and the audit queries
        // below are checked against these values.
        const QString number = visits->text("outpatNum");
        const qint64 patId = visits->value("patId").toLongLong();
        const qint64 doctor = visits->value("drId").toLongLong();

        const QJsonArray visitLog = QJsonDocument::fromJson(cytool({"audit", "--settings", ini, "--visit", number, "--json"}).output)["entries"].toArray();
        // A demo visit leaves two entries in this order: the row is inserted, then a save fills in
        // the findings, under the visit's doctor as user.
        QCOMPARE(visitLog.size(), 2);
        QCOMPARE(visitLog[0]["action"].toString(), QStringLiteral("insert"));
        QCOMPARE(visitLog[1]["action"].toString(), QStringLiteral("save"));
        QCOMPARE(visitLog[1]["userId"].toInteger(), doctor);
        QStringList saved;
        for (const QJsonValue &change : visitLog[1]["changes"].toArray())
            saved << change["field"].toString();
        // The comparison covers the order of the fields as well as their names.
        QCOMPARE(saved, (QStringList{"tcmDisease", "symIds", "prContent", "fee"}));

        // The patient's own entry first, then those of the patient's visits.
        const QJsonArray patientLog = QJsonDocument::fromJson(cytool({"audit", "--settings", ini, "--patient", QString::number(patId), "--json"}).output)["entries"].toArray();
        // Three is the least possible: one entry for the patient plus the insert and save of one
        // visit. More visits of the same patient add to it.
        QVERIFY(patientLog.size() >= 3);
        QCOMPARE(patientLog[0]["table"].toString(), QStringLiteral("pat"));
        QCOMPARE(patientLog[0]["rowId"].toInteger(), patId);
    }

    void badRequestsAreRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("neither patient nor visit") << QStringList{"audit"};
        QTest::newRow("both") << QStringList{"audit", "--patient", "1", "--visit", "x"};
        QTest::newRow("patient not a number") << QStringList{"audit", "--patient", "王"};
        QTest::newRow("no visit count") << QStringList{"demo", "visits", "--allow-postgres", "--count", "0"};
    }
    void badRequestsAreRefused()
    {
        QFETCH(QStringList, args);
        CY_KNOWLEDGE_WORLD(world);
        const QString ini = world.server().paths().settingsFile();
        // The settings name a working server, so a refusal comes from the arguments and not from a
        // missing connection.
        QVERIFY(AppSettings(ini).setServer(world.server().config()));
        const testsupport::ProgramRun run = cytool(args + QStringList{"--settings", ini});
        QCOMPARE(run.exitCode, 2);
        // Without this check a misspelt option in a row could also end in an error exit, and the
        // row would pass without reaching the rule it is meant to test.
        QVERIFY(!run.errors.contains("Unknown option"));
    }
};

QTEST_MAIN(TestRecordsTool)
#include "tst_recordstool.moc"
