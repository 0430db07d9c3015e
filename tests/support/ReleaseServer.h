#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A small HTTP server on 127.0.0.1 that answers GET requests with fixed
// responses by path, as an update server does. It can cut a body short or
// hold it halfway, and records the requests it received.
class ReleaseServer : public QObject
{
    Q_OBJECT

public:
    struct Response
    {
        int status = 200;
        QByteArray body;
        qint64 sendBytes = -1; // fewer than the body: close after that many (the full length is announced)
        qint64 holdAt = -1;    // send this many bytes, then wait for resume()
    };
    struct Request
    {
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names lower-cased
    };

    explicit ReleaseServer(QObject *parent = nullptr);

    bool listen();
    QUrl url() const;

    void setResponse(const QByteArray &path, const Response &response);
    // The archive and its signature at the release paths.
    void serveRelease(const QByteArray &archive, const QByteArray &signature);
    // Sends the rest of every held body.
    void resume();

    const QList<Request> &requests() const { return m_requests; }

private:
    void readRequest(QTcpSocket *socket);
    void send(QTcpSocket *socket, const QByteArray &data, qint64 from, qint64 to);

    QTcpServer m_server;
    QHash<QByteArray, Response> m_responses;
    QList<Request> m_requests;
    struct Held { QPointer<QTcpSocket> socket; QByteArray body; qint64 from; qint64 to; };
    QList<Held> m_held;
};
