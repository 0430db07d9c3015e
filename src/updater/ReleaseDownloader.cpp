/*
 * Downloads the release archive and then its signature, one request after the other through the
 * same m_reply. Archive chunks go straight to disk as they arrive, and the signature is requested
 * only once the archive's status and size have passed. The signature is stored here, not verified.
 * The outcome is reported by workEnd, where an empty text means success; a failure after the
 * transfer has started also removes both files.
 */
#include "updater/ReleaseDownloader.h"

#include "updater/Release.h"

#include <QLoggingCategory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

Q_LOGGING_CATEGORY(lcDownload, "cy.updater.download", QtWarningMsg)

namespace {
// A transfer that receives nothing for this long is given up.
constexpr int StallTimeoutMs = 60'000;
// A signature is 64 bytes; anything much larger is not one.
constexpr qint64 MaxSignatureBytes = 4096;
} // namespace

ReleaseDownloader::ReleaseDownloader(QObject *parent)
    : QObject(parent)
{
}

void ReleaseDownloader::start(const QUrl &server, const QString &archivePath, const QString &signaturePath)
{
    Q_ASSERT(!isRunning());
    // Files of an earlier run go first, so they cannot be taken for the result of this one.
    QFile::remove(archivePath);
    QFile::remove(signaturePath);
    m_signaturePath = signaturePath;
    m_signatureUrl = server.resolved(QUrl(release::SignatureUrlPath));
    // -1 stands for an unannounced length and turns off the size check in archiveFinished.
    m_announced = -1;
    m_writeError.clear();

    m_archive.setFileName(archivePath);
    if (!m_archive.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const QString error = QStringLiteral("无法创建 %1：%2").arg(archivePath, m_archive.errorString());
        // Queued, so that workEnd arrives after start() has returned, as it does for a network
        // failure.
        QMetaObject::invokeMethod(this, [this, error] { Q_EMIT workEnd(error); }, Qt::QueuedConnection);
        return;
    }
    m_reply = get(server.resolved(QUrl(release::ArchiveUrlPath)));
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &ReleaseDownloader::archiveMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &ReleaseDownloader::archiveData);
    connect(m_reply, &QNetworkReply::finished, this, &ReleaseDownloader::archiveFinished);
}

QNetworkReply *ReleaseDownloader::get(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "text/html, */*");
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Mozilla/3.0 (compatible; Indy Library)"));
    request.setTransferTimeout(StallTimeoutMs);
    qCInfo(lcDownload) << "GET" << url;
    return m_network.get(request);
}

void ReleaseDownloader::archiveMetaData()
{
    // The length of an error page must not be taken for that of the archive.
    if (m_reply->error() != QNetworkReply::NoError
        || m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        return;
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    m_announced = length.isValid() ? length.toLongLong() : -1;
    Q_EMIT workBegin(m_announced);
}

void ReleaseDownloader::archiveData()
{
    const QByteArray chunk = m_reply->readAll();
    // After a write error the remaining data is read and dropped.
    if (chunk.isEmpty() || !m_writeError.isEmpty())
        return;
    if (m_archive.write(chunk) != chunk.size()) {
        m_writeError = QStringLiteral("无法写入 %1：%2").arg(m_archive.fileName(), m_archive.errorString());
        // Aborting makes the reply emit finished, which leads to archiveFinished and end(). The
        // error text is therefore set beforehand, and m_reply is not touched afterwards.
        m_reply->abort();
        return;
    }
    // Counted here rather than from the reply's progress signal, which Qt thins out.
    Q_EMIT work(m_archive.pos());
}

void ReleaseDownloader::archiveFinished()
{
    // Takes whatever is still buffered in the reply before the file is closed.
    archiveData();
    m_reply->deleteLater();
    m_archive.close();
    // A write error takes precedence, because the abort it caused would otherwise show up only as
    // a cancelled request.
    QString error = m_writeError.isEmpty() ? failure(m_reply) : m_writeError;
    // With 1000 bytes announced and 900 on disk, the download counts as incomplete. The size is
    // taken after closing, when buffered bytes have been flushed.
    if (error.isEmpty() && m_announced >= 0 && m_archive.size() != m_announced)
        error = QStringLiteral("下载不完整：收到 %1 字节，服务器声明 %2 字节").arg(m_archive.size()).arg(m_announced);
    if (!error.isEmpty())
        return end(error);
    m_reply = get(m_signatureUrl);
    connect(m_reply, &QNetworkReply::finished, this, &ReleaseDownloader::signatureFinished);
}

void ReleaseDownloader::signatureFinished()
{
    // Deletion waits for the event loop, so the reply can still be read below.
    m_reply->deleteLater();
    QString error = failure(m_reply);
    const QByteArray signature = m_reply->read(MaxSignatureBytes);
    if (error.isEmpty()) {
        QSaveFile out(m_signaturePath);
        // QSaveFile puts the file at its final path only on commit, so a failed write leaves no
        // partial signature there.
        if (!out.open(QIODevice::WriteOnly) || out.write(signature) != signature.size() || !out.commit())
            error = QStringLiteral("无法写入 %1：%2").arg(m_signaturePath, out.errorString());
    }
    end(error);
}

QString ReleaseDownloader::failure(QNetworkReply *reply)
{
    // Checked before the status, because a connection that failed may have no HTTP status at all.
    if (reply->error() != QNetworkReply::NoError)
        return reply->errorString();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200)
        return QStringLiteral("服务器返回 HTTP %1 %2")
            .arg(status)
            .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    return {};
}

void ReleaseDownloader::end(const QString &error)
{
    // Cleared before workEnd goes out, so a slot that reacts at once does not find the finished
    // reply still set.
    m_reply.clear();
    if (!error.isEmpty()) {
        qCInfo(lcDownload) << "download failed:" << error;
        // The archive goes even when only the signature failed, so that neither file remains
        // without the other.
        QFile::remove(m_archive.fileName());
        QFile::remove(m_signaturePath);
    }
    Q_EMIT workEnd(error);
}
