#pragma once

#include "data/ServerConfig.h"

#include <QObject>
#include <QString>

#include <stop_token>

class QThread;

// A backup of the central server taken on a worker thread, so that the window
// asking for it keeps repainting. The worker opens its own connection and
// reports through signals that reach the receivers in their own thread.
// cancel() stops it at the next step or copied chunk, and a stopped backup
// leaves no file.
class BackupJob : public QObject
{
    Q_OBJECT
public:
    enum class Outcome { Written, Failed, Cancelled };
    Q_ENUM(Outcome)

    BackupJob(ServerConfig server, QString file, QObject *parent = nullptr);
    // Cancels a running backup and waits for its worker to end.
    ~BackupJob() override;

    const QString &file() const { return m_file; }

    void start();
    void cancel();

Q_SIGNALS:
    // Step `done` of `total` has begun, doing `what`.
    void progressed(int done, int total, const QString &what);
    // `error` says why a backup failed; empty otherwise.
    void finished(BackupJob::Outcome outcome, const QString &error);

private:
    ServerConfig m_server;
    QString m_file;
    std::stop_source m_stop;
    QThread *m_worker = nullptr;
};
