#pragma once
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <array>
#include <string>

#include "platform/tcp_control.h"

// The TCP client and server on Qt Network. Every socket sends without delay
// (TCP_NODELAY), keeps at most SocketReadCap unread bytes (the peer waits
// for the rest) and at most SocketWriteCap unsent bytes (a send beyond it
// takes what fits and reports "would block").
inline constexpr qint64 SocketReadCap = 64 * 1024;
inline constexpr qint64 SocketWriteCap = 64 * 1024;
// A server connection is one player's output queue: it holds up to
// ServerWriteCap unsent bytes, so a send never waits for a slow reader, and
// the system keeps at most ServerSystemSendBuffer more for it, so a reader
// that stops shows as unsent bytes soon.
inline constexpr qint64 ServerWriteCap = 256 * 1024;
inline constexpr int ServerSystemSendBuffer = 64 * 1024;
// The largest piece a send hands over at once.
inline constexpr std::size_t SocketChunkLength = 4096;
// The server takes at most this many new connections a turn of the event
// loop: however many peers crowd in, the connections it holds are served
// between its takes, and the rest wait in the system's queue.
inline constexpr int AcceptsPerTurn = 8;
// A peer that waits in the server's queue for an id (PeerMayWait) is
// offered each id that frees at once, and the program is asked again for
// one this often meanwhile.
inline constexpr int QueuedPeerRetryMilliseconds = 50;

// Qt's server, each connection it takes from the system capped in what it
// reads from the start, also while it waits in the queue.
class CappedTcpServer : public QTcpServer {
protected:
    void incomingConnection(qintptr descriptor) override;
};

class QtTcpClient : public QObject, public TcpClientControl {
public:
    explicit QtTcpClient(QObject* parent = nullptr);
    ~QtTcpClient() override;

    bool Connected() const override;
    void SetConnected(bool connect) override;
    void SetLinger(bool linger) override { Linger = linger; }
    void SetRemoteHost(const std::string& host) override;
    std::string RemoteHost() const override { return Resolved; }
    void SetRemotePort(int port) override { Port = port; }
    std::optional<std::string> LocalAddress() const override;
    TcpSendResult Send(const std::string& piece) override;
    std::size_t ChunkLength() const override { return SocketChunkLength; }
    void SetKeepAlive(bool on) override;
    int LocalPort() const override;

private:
    void Deliver();

    QTcpSocket* Socket;
    std::string Requested;
    std::string Resolved;
    int LookupId = -1;
    int Port = 0;
    bool Linger = true;
    bool KeepAlive = false;
    bool Connecting = false;
    bool WasConnected = false;
    bool Delivering = false;
};

class QtTcpServer : public QObject, public TcpServerControl {
public:
    explicit QtTcpServer(QObject* parent = nullptr);
    ~QtTcpServer() override;

    // The port to listen on; 0 lets the system choose (read it back from
    // LocalPort once listening).
    void SetLocalPort(int port) { Port = port; }
    int LocalPort() const;

    bool Listening() const override { return Server.isListening(); }
    void SetListening(bool listen) override;
    void SetLinger(bool linger) override { Linger = linger; }
    void SetWaitingIds(int count) override;
    bool Connected(int id) const override;
    void Disconnect(int id) override;
    TcpSendResult Send(int id, const std::string& piece) override;
    std::size_t ChunkLength() const override { return SocketChunkLength; }
    std::string RemoteHost(int id) const override;
    int RemotePort(int id) const override;
    void SetKeepAlive(bool on) override;
    void SetKeepAliveSeconds(int seconds) override;
    std::size_t Unsent(int id) const override;
    std::size_t Undelivered(int id) const override;
    bool MoveWaiting(int from, int to) override;
    std::vector<int> GonePeers() const override;

    // Ids 1..32, and up to as many more for connections waiting for one.
    static constexpr int OwnIds = 32;
    static constexpr int MostWaitingIds = 32;

private:
    struct Connection {
        QPointer<QTcpSocket> Socket;
        bool Delivering = false;
    };
    // Takes the new connections the server's queue holds, AcceptsPerTurn at
    // most, in the order they came; the next take comes after the events
    // that are due meanwhile. One for which no id is there waits first in
    // the queue while the program says so.
    void Accept();
    void AcceptLater();
    // An id freed: the first in the queue may take it.
    void IdFreed();
    void Take(QTcpSocket* socket, int id);
    // The first id a new connection may take: 1..32, then the waiting
    // ones; only a waiting one while any connection waits. 0: none.
    int FreeId() const;
    // One read of what has arrived on `socket`; what is left goes after the
    // other connections have had their turn (all of it with `drain`).
    void Deliver(QTcpSocket* socket, bool drain);
    // The peer went: what it sent first is delivered, then the event.
    void Gone(QTcpSocket* socket);
    QTcpSocket* SocketOf(int id) const;
    // The id `socket` has now (a waiting one may have moved); 0: none.
    int IdOf(const QTcpSocket* socket) const;
    void Close(int id);

    CappedTcpServer Server;
    QTimer QueueRetry;
    std::array<Connection, OwnIds + MostWaitingIds + 1> Connections;  // 0 unused
    // Tells which connections' peers have gone (GonePeers): each socket
    // taken is watched for its peer's end and nothing else.
    int Ends = -1;
    int WaitingIds = 0;
    bool AcceptDue = false;
    int Port = 0;
    bool Linger = true;
    bool KeepAlive = false;
    int KeepAliveSeconds = 0;
};

// A peer's dotted address, also for an IPv4 peer seen on a dual-stack socket.
std::string DottedAddress(const QHostAddress& address);
