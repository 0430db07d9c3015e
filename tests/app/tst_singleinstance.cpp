// One running workstation per installation folder: a second start reaches the
// first instead of opening the same settings and databases again.
#include "app/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestSingleInstance : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void secondStartReachesTheFirst()
    {
        QTemporaryDir folder;
        SingleInstance first(folder.path());
        QVERIFY(!first.handedToRunningCopy());
        QVERIFY(first.listen());
        QSignalSpy knocks(&first, &SingleInstance::activationRequested);

        // The same folder however its path is spelt.
        SingleInstance second(folder.path() + QStringLiteral("/./"));
        QVERIFY(second.handedToRunningCopy());
        QTRY_COMPARE(knocks.count(), 1);

        // Another installation runs on its own.
        QTemporaryDir other;
        SingleInstance elsewhere(other.path());
        QVERIFY(!elsewhere.handedToRunningCopy());
        QVERIFY(elsewhere.listen());
    }

    void socketLeftByACrashIsTakenOver()
    {
        QTemporaryDir folder;
        const QString name = SingleInstance::socketName(folder.path());
        QFile leftover(QDir(QDir::tempPath()).filePath(name));
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        const auto cleanup = qScopeGuard([&] { leftover.remove(); });

        SingleInstance instance(folder.path());
        QVERIFY(!instance.handedToRunningCopy());
        QVERIFY(instance.listen());
        QVERIFY(SingleInstance(folder.path()).handedToRunningCopy());
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
