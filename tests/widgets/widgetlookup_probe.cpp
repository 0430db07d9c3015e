// A test program whose first test asks for a widget that is not there, run by
// tst_widgetlookup to see how such a test ends.
#include "support/Widgets.h"

#include <QLineEdit>
#include <QTest>

class WidgetLookupProbe : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void missingWidget()
    {
        QWidget window;
        window.setObjectName(QStringLiteral("window"));
        new QLineEdit(&window);
        child<QLineEdit>(&window, QStringLiteral("edtMissing"))->setText(QStringLiteral("typed"));
    }

    void nextTest() { QVERIFY(true); }
};

QTEST_MAIN(WidgetLookupProbe)
#include "widgetlookup_probe.moc"
