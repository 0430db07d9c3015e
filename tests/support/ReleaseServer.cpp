/*
 * Answers HTTP requests from a table of prepared responses, one request per connection. A
 * connection's incoming bytes are gathered in readRequest() until the request head is complete,
 * then the request is recorded and the response is sent, cut short or held. Held bodies wait in
 * m_held until resume() passes them to send(), which also closes the connection. Everything is
 * driven by signals, so an event loop must run in the server's thread.
 */
#include "support/ReleaseServer.h"

#include "updater/Release.h"

#include <QTcpSocket>

ReleaseServer::ReleaseServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

bool ReleaseServer::listen()
{
    // No port is given, so the system picks a free one, and url() is only usable after this has
    // succeeded.
    return m_server.listen(QHostAddress::LocalHost);
}

QUrl ReleaseServer::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

void ReleaseServer::setResponse(const QByteArray &path, const Response &response)
{
    m_responses.insert(path, response);
}

void ReleaseServer::serveRelease(const QByteArray &archive, const QByteArray &signature)
{
    setResponse(release::ArchiveUrlPath.toLatin1(), {200, archive});
    setResponse(release::SignatureUrlPath.toLatin1(), {200, signature});
}

void ReleaseServer::resume()
{
    // The list is emptied before sending, so a second call does not send a body twice. A client
    // that has gone away in the meantime leaves a null pointer and is skipped.
    const QList<Held> held = std::exchange(m_held, {});
    for (const Held &h : held) {
        if (h.socket)
            send(h.socket, h.body, h.from, h.to);
    }
}

void ReleaseServer::readRequest(QTcpSocket *socket)
{
    // One request per connection; the head is small enough to arrive whole.
    if (socket->property("answered").toBool())
        return;
    // A head may arrive in pieces, so what came so far is kept on the socket until the blank line
    // is seen.
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    socket->setProperty("head", head);
    if (!head.contains("\r\n\r\n"))
        return;
    socket->setProperty("answered", true);

    // Splitting at the line feed leaves a carriage return at the line ends, which trimmed()
    // removes from the header values below.
    const QList<QByteArray> lines = head.left(head.indexOf("\r\n\r\n")).split('\n');
    Request request;
    request.path = lines.value(0).split(' ').value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    m_requests.append(request);

    const Response response = m_responses.value(request.path, Response{404, "not found"});
    // The announced length is that of the full body even if fewer bytes will be sent, which lets a
    // client notice the cut.
    socket->write("HTTP/1.1 " + QByteArray::number(response.status) + (response.status == 200 ? " OK" : " Not Found")
                  + "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + QByteArray::number(response.body.size())
                  + "\r\nConnection: close\r\n\r\n");
    const qint64 end = response.sendBytes >= 0 ? response.sendBytes : response.body.size();
    // With a body of 100 bytes and holdAt 40, bytes 0 to 39 go out now and 40 to 99 on resume(). A
    // holdAt at or past the end holds nothing.
    if (response.holdAt >= 0 && response.holdAt < end) {
        socket->write(response.body.left(response.holdAt));
        m_held.append({socket, response.body, response.holdAt, end});
        return;
    }
    send(socket, response.body, 0, end);
}

void ReleaseServer::send(QTcpSocket *socket, const QByteArray &data, qint64 from, qint64 to)
{
    socket->write(data.mid(from, to - from));
    // The socket closes only after the bytes still waiting have been written.
    socket->disconnectFromHost();
}
