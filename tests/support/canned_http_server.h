/*
 * A loopback HTTP server for tests that gives every connection the same status and body, set by
 * the test, and keeps the raw text of the latest request. The test calls listen() and then points
 * its client at baseUrl(). Each new connection clears lastRequest, gathers the bytes read until
 * the header block ends, then writes one response and closes.
 */
#pragma once

#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

// A loopback HTTP server with one canned answer; it records the requests.
class CannedHttpServer : public QObject {
public:
    QByteArray status = "200 OK";
    QByteArray body;
    QByteArray lastRequest;

    CannedHttpServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            lastRequest.clear();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                lastRequest += socket->readAll();
                // The answer goes out as soon as the blank line ending the headers has arrived,
                // without waiting for a request body.
                if (!lastRequest.contains("\r\n\r\n"))
                    return;
                // Content-Length is taken from body.size(), so an empty body sends
                // "Content-Length: 0".
                socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/html\r\nContent-Length: "
                              + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        });
    }

    // Port 0 lets the system pick a free port; baseUrl() shows it only after listen() has
    // succeeded.
    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

private:
    QTcpServer m_server;
};
