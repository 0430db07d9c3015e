/*
 * Lets a second start of the program find the first through a local socket whose name is derived
 * from the installation folder. A start first calls handedToRunningCopy, and calls listen only
 * when that returns false.
 */
#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

constexpr int KnockTimeoutMs = 1000;

} // namespace

SingleInstance::SingleInstance(const QString &installationDir, QObject *parent)
    : QObject(parent)
    , m_name(socketName(installationDir))
{
}

QString SingleInstance::socketName(const QString &installationDir)
{
    // canonicalPath is empty for a folder that does not exist, so the absolute path stands in. The
    // name is the 15-character prefix plus 24 hex digits of the hash, 39 characters in all.
    const QString canonical = QDir(installationDir).canonicalPath();
    const QByteArray path = (canonical.isEmpty() ? QDir(installationDir).absolutePath() : canonical).toUtf8();
    return QStringLiteral("cy-workstation-")
        + QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha256).toHex().left(24));
}

bool SingleInstance::handedToRunningCopy() const
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(KnockTimeoutMs))
        return false;
    // The connection alone raises the request; listen does not read these bytes.
    socket.write("front\n");
    socket.waitForBytesWritten(KnockTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen()
{
    // Made once, so a repeated call does not connect the handler twice.
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so all are taken.
            while (QLocalSocket *knock = m_server->nextPendingConnection()) {
                connect(knock, &QLocalSocket::disconnected, knock, &QObject::deleteLater);
                Q_EMIT activationRequested();
            }
        });
    }
    // A socket file left by a copy that crashed is replaced by the listening.
    return m_server->listen(m_name);
}
