#pragma once

#include "csa/net/call_codec.h"
#include "csa/net/frame.h"
#include "csa/net/protocol.h"

#include <QTcpSocket>
#include <QtEndian>
#include <sys/socket.h>

// A client that speaks frames by hand, from a chosen local address: for what a well-behaved client never
// sends (stalled frames, requests sent back to back) and for seeing when the server hangs up.
class RawClient {
public:
    RawClient(quint16 port, const QHostAddress& from = QHostAddress(QHostAddress::LocalHost)) {
        m_socket.bind(from, 0);
        m_socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
        m_socket.waitForConnected(5000);
    }

    static QByteArray header(quint32 length) {
        QByteArray bytes(4, Qt::Uninitialized);
        qToBigEndian(length, bytes.data());
        return bytes;
    }

    void write(const QByteArray& bytes) {
        m_socket.write(bytes);
        m_socket.waitForBytesWritten(5000);
    }

    // The next reply; an empty one (id 0, no code) when none came in time.
    csa::CallReply read(int timeoutMs = 5000) {
        for (;;) {
            if (std::optional<QCborValue> item = m_reader.next())
                return csa::decodeReply(*item);
            if (!m_socket.waitForReadyRead(timeoutMs))
                return {};
            m_reader.readFrom(m_socket, m_socket.bytesAvailable());
        }
    }

    csa::CallReply call(const csa::CallRequest& request) {
        write(csa::requestFrame(request));
        return read();
    }

    csa::CallReply signOn(qint64 id = 1, const QString& operatorCode = QStringLiteral("ANA"),
                          const QString& password = QStringLiteral("s3nha")) {
        return call({id, QString(), QString::fromLatin1(csa::kSignOnMethod), {operatorCode, password}});
    }

    // Whether the server has closed the connection, looking without waiting.
    bool isClosed() {
        char byte = 0;
        return m_socket.state() != QAbstractSocket::ConnectedState ||
               ::recv(int(m_socket.socketDescriptor()), &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
    }

    // Waits up to `timeoutMs` for the server to hang up.
    bool hungUp(int timeoutMs = 5000) {
        return m_socket.state() == QAbstractSocket::UnconnectedState ||
               m_socket.waitForDisconnected(timeoutMs);
    }

private:
    QTcpSocket m_socket;
    csa::FrameReader m_reader;
};
