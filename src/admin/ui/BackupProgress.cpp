/*
 * Shows a running backup job in a progress dialog and reports how it ended. begin() shows the
 * dialog and starts the job, whose signals then drive the label, the bar and the final message.
 * Cancelling only asks the job to stop; the dialog goes away when the job's finished signal
 * arrives, whichever way it ended.
 */
#include "admin/ui/BackupProgress.h"

#include "widgets/MessageService.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBackupUi, "cy.admin.ui", QtWarningMsg)

BackupProgress::BackupProgress(const ServerConfig &server, const QString &file, QWidget *parent)
    : QProgressDialog(QStringLiteral("正在备份数据…"), QStringLiteral("取消"), 0, 1, parent)
    , m_job(server, file)
{
    setObjectName(QStringLiteral("pgbBackup"));
    setWindowTitle(QStringLiteral("备份数据"));
    setWindowModality(Qt::WindowModal);
    setMinimumDuration(0);
    // Without these two settings the dialog would reset and hide itself when the bar reaches its
    // maximum, which can be before the job has reported its outcome.
    setAutoClose(false);
    setAutoReset(false);
    connect(&m_job, &BackupJob::progressed, this, &BackupProgress::showStep);
    connect(&m_job, &BackupJob::finished, this, &BackupProgress::tellOutcome);
    // QProgressDialog hides itself on cancel; this one stays, saying so, until
    // the worker has stopped.
    disconnect(this, SIGNAL(canceled()), this, SLOT(cancel()));
    connect(this, &QProgressDialog::canceled, this, &BackupProgress::stop);
}

void BackupProgress::begin()
{
    show();
    m_job.start();
}

void BackupProgress::reject()
{
    // Does not call the base class, which would close the dialog. The signal leads to stop(), the
    // same path as the button.
    Q_EMIT canceled();
}

void BackupProgress::stop()
{
    setLabelText(QStringLiteral("正在取消备份…"));
    m_job.cancel();
}

void BackupProgress::showStep(int done, int total, const QString &what)
{
    // The maximum goes first, because a value outside the current range is not shown: at step 3 of
    // 8 the initial range of 0 to 1 would not admit the 3.
    setMaximum(total);
    setValue(done);
    setLabelText(QStringLiteral("正在备份 %1 …").arg(what));
}

void BackupProgress::tellOutcome(BackupJob::Outcome outcome, const QString &error)
{
    hide();
    switch (outcome) {
    case BackupJob::Outcome::Written:
        ShowMessage(QStringLiteral("备份完成：") + m_job.file());
        break;
    case BackupJob::Outcome::Cancelled:
        ShowMessage(QStringLiteral("备份已取消"));
        break;
    case BackupJob::Outcome::Failed:
        qCWarning(lcBackupUi) << "backup failed:" << error;
        ShowMessage(QStringLiteral("备份失败"));
        break;
    }
    Q_EMIT ended(outcome);
    // Deletion waits for the event loop, so the job, a member of this dialog, is not destroyed
    // while its own signal is still being handled.
    deleteLater();
}
