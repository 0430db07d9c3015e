// 备份数据 — renders `BackupJob`
#pragma once

#include "admin/BackupJob.h"

#include <QProgressDialog>

struct ServerConfig;

// "备份数据" progress — renders `BackupJob`. Names each step while the backup
// runs on its worker thread; 取消 (or closing the dialog) stops it and leaves no
// file. When the job ends it tells the user how, then deletes itself.
class BackupProgress : public QProgressDialog
{
    Q_OBJECT
public:
    // A backup of `server` into `file`, window-modal over `parent`.
    BackupProgress(const ServerConfig &server, const QString &file, QWidget *parent);

    // Shows the dialog and starts the backup.
    void begin();
    BackupJob &job() { return m_job; }

    // Escape cancels like the button: the dialog stays until the backup has stopped.
    void reject() override;

Q_SIGNALS:
    void ended(BackupJob::Outcome outcome);

private:
    void stop();
    void showStep(int done, int total, const QString &what);
    void tellOutcome(BackupJob::Outcome outcome, const QString &error);

    BackupJob m_job;
};
