#include "admin/BackupJob.h"

#include "admin/Backup.h"

#include <QThread>

BackupJob::BackupJob(ServerConfig server, QString file, QObject *parent)
    : QObject(parent)
    , m_server(std::move(server))
    , m_file(std::move(file))
{
}

BackupJob::~BackupJob()
{
    cancel();
    if (m_worker)
        m_worker->wait();
}

void BackupJob::start()
{
    if (m_worker)
        return;
    // The worker touches only copies and the stop token; signals emitted from it
    // are queued to receivers living in other threads.
    m_worker = QThread::create([this, server = m_server, file = m_file, stop = m_stop.get_token()] {
        const Result<backup::Manifest> made = backup::create(
            server, file, [this](int done, int total, const QString &what) { Q_EMIT progressed(done, total, what); }, stop);
        if (made)
            Q_EMIT finished(Outcome::Written, {});
        else if (stop.stop_requested())
            Q_EMIT finished(Outcome::Cancelled, {});
        else
            Q_EMIT finished(Outcome::Failed, made.error());
    });
    m_worker->setParent(this);
    m_worker->start();
}

void BackupJob::cancel()
{
    m_stop.request_stop();
}
