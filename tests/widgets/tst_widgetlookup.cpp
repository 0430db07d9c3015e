// A widget test that asks for a name no widget has fails with a message
// naming it and the line that asked, and the test program goes on to its
// next test instead of ending on a null pointer.
#include "support/ProgramRun.h"

#include <QTest>

class TestWidgetLookup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void missingWidgetFailsTheTest()
    {
        const testsupport::ProgramRun run = testsupport::runProgram(QStringLiteral(PROBE_PATH), {QStringLiteral("-platform"), QStringLiteral("offscreen")});
        QCOMPARE(run.exitCode, 1); // the number of failed tests
        QVERIFY2(run.output.contains("FAIL!  : WidgetLookupProbe::missingWidget() no QLineEdit named \"edtMissing\" under QWidget \"window\""),
                 run.output.constData());
        QVERIFY2(run.output.contains("widgetlookup_probe.cpp(18)"), run.output.constData());
        QVERIFY2(run.output.contains("PASS   : WidgetLookupProbe::nextTest()"), run.output.constData());
    }
};

QTEST_MAIN(TestWidgetLookup)
#include "tst_widgetlookup.moc"
