#pragma once

#include <QFile>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkReply;

// Fetches the release archive (streamed into a file, with progress) and then
// its signature from the update server, without blocking the event loop.
class ReleaseDownloader : public QObject
{
    Q_OBJECT

public:
    explicit ReleaseDownloader(QObject *parent = nullptr);

    // Deletes both files first. The server is the base URL of the update
    // server; the files are fetched from its fixed release paths.
    void start(const QUrl &server, const QString &archivePath, const QString &signaturePath);
    bool isRunning() const { return !m_reply.isNull(); }

Q_SIGNALS:
    // The archive's announced length in bytes, -1 when the server gives none.
    void workBegin(qint64 announcedBytes);
    void work(qint64 receivedBytes);
    // Both files are complete when `error` is empty.
    void workEnd(const QString &error);

private:
    QNetworkReply *get(const QUrl &url);
    void archiveMetaData();
    void archiveData();
    void archiveFinished();
    void signatureFinished();
    // The reply's failure, or a status other than 200, as a message; empty when it succeeded.
    static QString failure(QNetworkReply *reply);
    void end(const QString &error);

    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    QUrl m_signatureUrl;
    QFile m_archive;
    QString m_signaturePath;
    qint64 m_announced = -1;
    QString m_writeError;
};
