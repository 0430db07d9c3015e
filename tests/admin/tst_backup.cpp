// Backup and restore of the central server on both servers: a round trip
// brings back exactly what was stored, and a damaged or truncated backup is
// refused with the server left as it was.
#include "AdminFixture.h"

#include "admin/Backup.h"
#include "admin/ui/BackupProgress.h"
#include "data/DbConnection.h"
#include "data/Schema.h"
#include "support/RecordingMessages.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <stop_token>

namespace {

// A value read through a new connection: after a restore the embedded server's
// files are new ones.
QVariant fresh(testsupport::ScratchServer &s, const QString &select)
{
    std::unique_ptr<DbConnection> connection = s.connect();
    QString error;
    // A failed open returns the error text. As a number it reads as 0, like the invalid value of
    // an empty result, and no test here expects 0, so either case fails the comparison.
    if (!connection->open(&error))
        return error;
    Result<ResultSet> rows = connection->read(Sql(select));
    return rows && !rows->eof() ? rows->value(0) : QVariant();
}

// Keeps the manifest's order, so comparing the names also fixes the order in which the members are
// stored.
QStringList memberNames(const backup::Manifest &manifest)
{
    QStringList names;
    for (const backup::Member &m : manifest.members)
        names << m.name;
    return names;
}

// Applies a change to the whole file in memory and writes it back. False means the file could not
// be opened for reading or writing, or was not written in full; the caller must check it, or a
// test would go on with an undamaged backup.
bool rewrite(const QString &file, const std::function<void(QByteArray &)> &change)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The file is closed after reading because it is opened again in another mode, which an open
    // QFile refuses.
    QByteArray bytes = f.readAll();
    f.close();
    change(bytes);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

using Members = QList<std::pair<QString, QByteArray>>;

// Changes the members of a backup's bytes and seals them again with a manifest
// and checksums that hold, as a backup damaged before it was written would be.
void reseal(QByteArray &bytes, const std::function<void(Members &)> &change)
{
    // A backup is a head line, a manifest on one line and then the members back to back. With line
    // ends at 20 and 120, the manifest is the 99 bytes from 21 on and the first member starts at
    // 121.
    const qsizetype headEnd = bytes.indexOf('\n');
    const qsizetype manifestEnd = bytes.indexOf('\n', headEnd + 1);
    const QByteArray head = bytes.left(headEnd);
    QJsonObject manifest = QJsonDocument::fromJson(bytes.mid(headEnd + 1, manifestEnd - headEnd - 1)).object();
    Members members;
    qsizetype at = manifestEnd + 1;
    // Nothing separates the members, so the sizes in the manifest are the only way to tell where
    // one ends. The position moves on by the bytes really taken.
    for (const QJsonValue &entry : manifest.value("members").toArray()) {
        members.append({entry.toObject().value("name").toString(), bytes.mid(at, entry.toObject().value("size").toInteger())});
        at += members.last().second.size();
    }
    change(members);
    QJsonArray entries;
    QByteArray body;
    // Sizes and checksums are computed from the changed content, in the same order as the body is
    // joined. That is what lets a damaged member pass verification.
    for (const auto &[name, content] : members) {
        entries.append(QJsonObject{{"name", name}, {"size", content.size()},
                                   {"sha256", QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex())}});
        body += content;
    }
    manifest["members"] = entries;
    // Compact JSON contains no line breaks. An indented manifest would spread over several lines
    // and break the split at the second line end.
    const QByteArray text = QJsonDocument(manifest).toJson(QJsonDocument::Compact);
    // The last word of the head line is the checksum of the manifest. Everything up to the last
    // space is kept and only that word is replaced, since the manifest text has just changed.
    bytes = head.left(head.lastIndexOf(' ') + 1) + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex() + '\n' + text
        + '\n' + body;
}

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { testsupport::addServerRows(); }

    void roundTrip()
    {
        CY_SCRATCH_SERVER(s);
        AdminFixture f(s);
        QVERIFY(f.seeded);
        QVERIFY(s.gateway().write(Sql("INSERT INTO his_reg_a (outpatNum,shopId,patId,fee) VALUES ('V1',1,1,25)")));
        QVERIFY(s.gateway().write(Sql("INSERT INTO img.img_bs (shopid,img) VALUES (1,?)", {QByteArray(300, 'p')})));
        QTemporaryDir dir;
        const QString file = dir.filePath("server.cybak");
        QList<int> steps;
        const Result<backup::Manifest> made = backup::create(s.config(), file, [&](int done, int, const QString &) { steps << done; });
        QVERIFY2(made, qPrintable(made.error()));
        // PostgreSQL is backed up as a single dump, the embedded server as one member per database
        // file.
        QCOMPARE(memberNames(*made), s.isPostgres() ? QStringList{"cy.dump"} : (QStringList{"tcm.db", "ai_tcm.db", "img.db"}));
        QVERIFY(!steps.isEmpty());
        QVERIFY(backup::verify(file));

        // A deleted row, an overwritten price and an added clinic: a restore that only filled in
        // or overwrote rows would leave the added clinic behind, which the count of 2 below would
        // show.
        QVERIFY(s.gateway().write(Sql("DELETE FROM his_reg_a")));
        QVERIFY(s.gateway().write(Sql("UPDATE herb_shop SET price = 99")));
        QVERIFY(s.gateway().write(Sql("INSERT INTO shop (name) VALUES ('后来的诊所')")));
        const Result<QString> restored = backup::restore(s.config(), file);
        QVERIFY2(restored, qPrintable(restored.error()));
        // Read through new connections, since the gateway was opened before the restore.
        QCOMPARE(fresh(s, "SELECT fee FROM his_reg_a WHERE outpatNum = 'V1'").toInt(), 25);
        QCOMPARE(fresh(s, "SELECT price FROM herb_shop WHERE shopId = 1 AND Id = 11").toDouble(), 0.5);
        QCOMPARE(fresh(s, "SELECT count(*) FROM shop").toInt(), 2);
        QCOMPARE(fresh(s, "SELECT length(img) FROM img.img_bs").toInt(), 300);
        // On SQLite the returned text names a folder, and a tcm.db must be in it.
        if (!s.isPostgres())
            QVERIFY(QDir(*restored).exists(QStringLiteral("tcm.db")));
    }

    void damagedBackupIsRefused_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("truncated") << "truncated";
        QTest::newRow("member byte changed") << "member";
        QTest::newRow("manifest byte changed") << "manifest";
        QTest::newRow("bytes appended") << "appended";
        QTest::newRow("not a backup") << "foreign";
        QTest::newRow("member listed twice") << "twice";
    }

    // Damages a good backup in the way the data row names, then expects both restore and verify to
    // refuse it and the server's data and folders to be as they were.
    void damagedBackupIsRefused()
    {
        QFETCH(QString, damage);
        CY_SCRATCH_SERVER(s);
        AdminFixture f(s);
        QVERIFY(f.seeded);
        QTemporaryDir dir;
        const QString file = dir.filePath("server.cybak");
        QVERIFY(backup::create(s.config(), file));
        // The member case flips one bit 100 bytes before the end, so the length stays right and
        // only the content is wrong. The case with a member listed twice is sealed again, so its
        // checksums hold and the repeated name is the only thing to refuse.
        QVERIFY(rewrite(file, [&](QByteArray &bytes) {
            if (damage == "truncated")
                bytes.chop(bytes.size() / 3);
            else if (damage == "member")
                bytes[bytes.size() - 100] = char(bytes[bytes.size() - 100] ^ 0x01);
            else if (damage == "manifest") {
                // The searched text is 10 characters long, so this is the first digit of the first
                // member's checksum. It is swapped for another valid hex digit: the manifest still
                // parses, but it no longer matches.
                const qsizetype at = bytes.indexOf("\"sha256\":\"") + 10;
                bytes[at] = bytes[at] == 'a' ? 'b' : 'a';
            }
            else if (damage == "appended")
                bytes.append("more");
            else if (damage == "twice")
                reseal(bytes, [](Members &members) { members.append(members.last()); });
            else
                bytes = "SQLite format 3";
        }));
        // Set after the backup, where the price is 0.5. Reading 77 at the end shows that nothing
        // of the backup reached the server.
        QVERIFY(s.gateway().write(Sql("UPDATE herb_shop SET price = 77 WHERE shopId = 1 AND Id = 11")));
        const QStringList before = s.isPostgres() ? QStringList() : QDir(s.config().sqliteDir).entryList(QDir::Files);
        // Lists the folder around the data folder as well, so that a work folder left behind by a
        // refused restore is noticed.
        const QStringList besides = QDir(s.config().sqliteDir + "/..").entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        const Result<QString> restored = backup::restore(s.config(), file);
        QVERIFY(!restored);
        QVERIFY(!backup::verify(file));
        QCOMPARE(fresh(s, "SELECT price FROM herb_shop WHERE shopId = 1 AND Id = 11").toDouble(), 77.0);
        if (!s.isPostgres())
            QCOMPARE(QDir(s.config().sqliteDir).entryList(QDir::Files), before);
        QCOMPARE(QDir(s.config().sqliteDir + "/..").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), besides);
    }

    void restoreFailingPartwayChangesNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("member damaged before it was sealed") << "member";
        QTest::newRow("a member cannot be moved into place") << "move";
    }

    // A backup that verifies but fails during the restore: on PostgreSQL the
    // dump cut short after the tables were dropped, on SQLite a member that is no
    // database or one that cannot be moved into place after the others were.
    // The server keeps its data and nothing is left beside it.
    void restoreFailingPartwayChangesNothing()
    {
        QFETCH(QString, fault);
        CY_SCRATCH_SERVER(s);
        if (fault == "move" && s.isPostgres())
            QSKIP("moving files is the embedded server's restore");
        AdminFixture f(s);
        QVERIFY(f.seeded);
        // The archive must exist before the backup is made, so that tcm_2023.db becomes one of its
        // members and has to be moved into place later.
        if (fault == "move") {
            QString error;
            QVERIFY2(Schema(*s.connect(), Schema::Target::Central).createArchive(s.config().sqliteDir, 2023, &error), qPrintable(error));
        }
        QTemporaryDir dir;
        const QString file = dir.filePath("server.cybak");
        QVERIFY(backup::create(s.config(), file));
        if (fault == "member") {
            const QString damaged = s.isPostgres() ? "cy.dump" : "tcm.db";
            QVERIFY(rewrite(file, [&](QByteArray &bytes) {
                reseal(bytes, [&](Members &members) {
                    // Bound by reference, so cutting off the last tenth changes the list that is
                    // sealed again. A copy would leave the backup intact and the restore would
                    // succeed.
                    for (auto &[name, content] : members) {
                        if (name == damaged)
                            content.chop(content.size() / 10);
                    }
                });
            }));
        } else {
            // The archive is gone from the server and a folder holds its name.
            const QDir live(s.config().sqliteDir);
            QVERIFY(QFile::remove(live.filePath("tcm_2023.db")));
            QVERIFY(live.mkdir("tcm_2023.db"));
        }
        // Guards the premise of the test: if the backup did not verify, the restore could be
        // refused at the start and would never fail partway.
        QVERIFY(backup::verify(file));
        QVERIFY(s.gateway().write(Sql("UPDATE herb_shop SET price = 77 WHERE shopId = 1 AND Id = 11")));
        // Lists folders as well as files, unlike the damaged-backup test, because tcm_2023.db may
        // now be a folder that must still be there afterwards.
        const QStringList before = s.isPostgres() ? QStringList() : QDir(s.config().sqliteDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const QStringList besides = QDir(s.config().sqliteDir + "/..").entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        const Result<QString> restored = backup::restore(s.config(), file);
        QVERIFY(!restored);
        QCOMPARE(fresh(s, "SELECT price FROM herb_shop WHERE shopId = 1 AND Id = 11").toDouble(), 77.0);
        QCOMPARE(fresh(s, "SELECT count(*) FROM shop").toInt(), 2);
        if (!s.isPostgres())
            QCOMPARE(QDir(s.config().sqliteDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QCOMPARE(QDir(s.config().sqliteDir + "/..").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), besides);
    }

    // A stop requested at a step fails the backup: the file that was there
    // stays as it was and no work folder is left beside it.
    void stoppedBackupLeavesNoFile_data()
    {
        QTest::addColumn<bool>("atLastStep");
        QTest::newRow("before the first member") << false;
        QTest::newRow("while the file is written") << true;
    }

    // Asks for the stop from inside the progress callback, which fixes the moment without any
    // timing: at the first step, or at the last one, when the members have been dealt with.
    void stoppedBackupLeavesNoFile()
    {
        QFETCH(bool, atLastStep);
        CY_SCRATCH_SERVER(s);
        AdminFixture f(s);
        QVERIFY(f.seeded);
        QTemporaryDir dir;
        const QString file = dir.filePath("server.cybak");
        {
            // The inner block closes the file, and so flushes its text, before the backup is
            // started on the same path.
            QFile yesterday(file);
            QVERIFY(yesterday.open(QIODevice::WriteOnly));
            yesterday.write("the backup of yesterday");
        }
        std::stop_source stop;
        const Result<backup::Manifest> made = backup::create(
            s.config(), file,
            [&](int done, int total, const QString &) {
                // Steps count from 0, so with a total of 4 the last one is reported as 3.
                if (done == (atLastStep ? total - 1 : 0))
                    stop.request_stop();
            },
            stop.get_token());
        // Shows that the chosen step was really reported and the stop requested there.
        QVERIFY(stop.stop_requested());
        QVERIFY(!made);
        QCOMPARE(made.error(), QStringLiteral("the backup was cancelled"));
        QFile kept(file);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("the backup of yesterday"));
        // Hidden entries are listed too, so a work folder with a leading dot would also be found.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"server.cybak"});
    }

    // "备份数据" runs the backup on a worker thread and tells where it went.
    void backupDialogTellsWhereTheBackupWent()
    {
        CY_SCRATCH_SERVER(s);
        RecordingMessages messages;
        QTemporaryDir dir;
        const QString file = dir.filePath("menu.cybak");
        // The dialog deletes itself once it is done. The QPointer then turns null, which the last
        // line of the test waits for, as the deletion happens in the event loop.
        QPointer<BackupProgress> dialog = new BackupProgress(s.config(), file, nullptr);
        QSignalSpy ended(dialog.data(), &BackupProgress::ended);
        dialog->begin();
        QVERIFY(dialog->isVisible());
        QVERIFY(ended.wait(60000));
        QCOMPARE(ended.value(0).value(0).value<BackupJob::Outcome>(), BackupJob::Outcome::Written);
        QCOMPARE(messages.shown, QStringList{"备份完成：" + file});
        QVERIFY(backup::verify(file));
        QTRY_VERIFY(dialog.isNull());
    }

    void backupDialogRepaintsAndCancels_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("取消") << false;
        QTest::newRow("Escape") << true;
    }

    // While the worker is held at its first step the dialog names that step;
    // 取消 or Escape then stops the backup with no file written.
    void backupDialogRepaintsAndCancels()
    {
        QFETCH(bool, byEscape);
        CY_SCRATCH_SERVER(s);
        RecordingMessages messages;
        QTemporaryDir dir;
        QPointer<BackupProgress> dialog = new BackupProgress(s.config(), dir.filePath("cancelled.cybak"), nullptr);
        // Starts without permits, so the worker blocks at the first step it reports.
        QSemaphore held;
        // Runs on the worker, after the dialog's own slot was queued: the worker
        // waits at each step until the test lets it go on.
        connect(&dialog->job(), &BackupJob::progressed, &dialog->job(), [&held] { held.acquire(); }, Qt::DirectConnection);
        // Also runs when a check fails and the test returns early. The permits must come before
        // the delete, which would otherwise wait for a worker that is still blocked. If the dialog
        // is already gone, the pointer is null and the delete does nothing.
        const auto letGo = qScopeGuard([&] {
            held.release(10);
            delete dialog; // waits for the worker
        });
        QSignalSpy ended(dialog.data(), &BackupProgress::ended);
        dialog->begin();
        // The label is set by a queued slot, so the check has to be retried while events are
        // processed. It also ensures that the worker has reached its first step before the cancel
        // is sent.
        QTRY_COMPARE(dialog->labelText(), QStringLiteral("正在备份 %1 …").arg(s.isPostgres() ? "cy.dump" : "tcm.db"));
        if (byEscape) {
            QTest::keyClick(dialog.data(), Qt::Key_Escape);
        } else {
            auto *cancel = dialog->findChild<QPushButton *>();
            QVERIFY(cancel);
            QCOMPARE(cancel->text(), QStringLiteral("取消"));
            QTest::mouseClick(cancel, Qt::LeftButton);
        }
        QVERIFY(dialog->isVisible()); // until the worker has stopped
        QCOMPARE(dialog->labelText(), QStringLiteral("正在取消备份…"));
        // Only now can the worker go on and notice the stop. Released earlier, it might have
        // finished before the two checks above saw the dialog in its cancelling state.
        held.release(10);
        QVERIFY(ended.wait(60000));
        QCOMPARE(ended.value(0).value(0).value<BackupJob::Outcome>(), BackupJob::Outcome::Cancelled);
        QCOMPARE(messages.shown, QStringList{"备份已取消"});
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    // The target lies in a folder that does not exist, so the backup fails by itself. The outcome
    // must be Failed and not Cancelled, with one message for the user.
    void failedBackupIsTold()
    {
        CY_SCRATCH_SERVER(s);
        RecordingMessages messages;
        QTemporaryDir dir;
        auto *dialog = new BackupProgress(s.config(), dir.filePath("missing/folder/x.cybak"), nullptr);
        // The spy is attached before begin(), so the signal cannot be missed. The dialog itself is
        // not touched after the wait, as it may have been deleted by then.
        QSignalSpy ended(dialog, &BackupProgress::ended);
        dialog->begin();
        QVERIFY(ended.wait(60000));
        QCOMPARE(ended.value(0).value(0).value<BackupJob::Outcome>(), BackupJob::Outcome::Failed);
        QCOMPARE(messages.shown, QStringList{"备份失败"});
    }
};

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
