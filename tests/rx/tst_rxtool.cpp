// cytool rx check: the workstation's safety check on an installation's price
// list and knowledge, herbs and findings named by standard name or synonym.
#include "support/KnowledgeWorld.h"
#include "support/ProgramRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// The tool is run as a separate process against a seeded world, so arguments, settings, output and
// exit code are tested together.
class TestRxTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { testsupport::addServerRows(); }

    void check()
    {
        CY_KNOWLEDGE_WORLD(world);
        QVERIFY2(world.seedClinic(), qPrintable(world.error()));
        const QString ini = world.installationSettings();
        QVERIFY(!ini.isEmpty());

        // Each warning is flattened to level:kind:herbs, with the herbs of a pair joined by a plus
        // sign, so the comparisons also fix the order of the warnings. On a non-zero exit the
        // tool's error text is returned instead, and a failed comparison then shows why it failed.
        const auto warnings = [&](const QStringList &args) {
            const testsupport::ProgramRun run = testsupport::runProgram(
                QStringLiteral(CYTOOL_PATH), QStringList{"rx", "check", "--settings", ini, "--json"} + args);
            QStringList out;
            for (const QJsonValue &w : QJsonDocument::fromJson(run.output)["warnings"].toArray()) {
                QStringList herbs;
                for (const QJsonValue &h : w["herbs"].toArray())
                    herbs << h.toString();
                out << w["level"].toString() + u':' + w["kind"].toString() + u':' + herbs.join(u'+');
            }
            return run.exitCode == 0 ? out : QStringList{QString::fromUtf8(run.errors).trimmed()};
        };
        QCOMPARE(warnings({"--herbs", "甘草:6,海藻:12"}), QStringList{"block:十八反:甘草+海藻"});
        // The dose after the colon is optional; a pair is reported without one.
        QCOMPARE(warnings({"--herbs", "红参,五灵脂"}), QStringList{"block:十九畏:红参+五灵脂"});
        QCOMPARE(warnings({"--herbs", "白附子:6,半夏:9"}), (QStringList{"info:toxicity:白附子", "info:toxicity:半夏"}));
        QCOMPARE(warnings({"--herbs", "制川乌:9"}), QStringList{"block:toxicity:制川乌"});
        // A fractional dose has to be read as such.
        QCOMPARE(warnings({"--herbs", "黄芩:15.5"}), QStringList{"warn:dose:黄芩"});
        QCOMPARE(warnings({"--herbs", "红花:6", "--findings", "怀孕"}), QStringList{"warn:pregnancy:红花"});
        // Gender and age alone, with no finding given, yield a pregnancy notice at info level; the
        // stated finding above yields a warn.
        QCOMPARE(warnings({"--herbs", "三棱:6", "--gender", "女", "--age", "30"}), QStringList{"info:pregnancy:三棱"});
        QCOMPARE(warnings({"--herbs", "麻黄:6", "--findings", "自汗"}), QStringList{"warn:taboo:麻黄"});

        // These runs bypass the helper because it drops the exit code, which is what matters here:
        // an unknown name ends the run with 2.
        const testsupport::ProgramRun unknown =
            testsupport::runProgram(QStringLiteral(CYTOOL_PATH), {"rx", "check", "--settings", ini, "--herbs", "甘草,无此药"});
        QCOMPARE(unknown.exitCode, 2);
        QVERIFY(QString::fromUtf8(unknown.errors).contains(QStringLiteral("unknown herb '无此药'")));
        const testsupport::ProgramRun finding = testsupport::runProgram(
            QStringLiteral(CYTOOL_PATH), {"rx", "check", "--settings", ini, "--herbs", "甘草", "--findings", "无此症"});
        QCOMPARE(finding.exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(TestRxTool)
#include "tst_rxtool.moc"
