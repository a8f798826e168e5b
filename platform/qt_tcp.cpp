#include "platform/qt_tcp.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <algorithm>
#include <iterator>

#include <netinet/in.h>
#include <linux/sockios.h>
#include <sys/epoll.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/game_text.h"
#include "rules/status_log.h"

namespace {

void SetSocketOptions(QTcpSocket* socket, bool keepAlive) {
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket->setSocketOption(QAbstractSocket::KeepAliveOption, keepAlive ? 1 : 0);
    socket->setReadBufferSize(SocketReadCap);
}

std::string ToStd(const QString& text) { return TextToGame(text); }

// Probes begin after half the time without a word from the peer and go out
// every sixth of it; after three unanswered, or once sent data has waited
// twice the time unacknowledged, the system ends the connection. Twice: a
// peer that only stops reading is the program's own to drop, after the time,
// with its own reason.
void SetKeepAliveTimes(QTcpSocket* socket, int seconds) {
#if defined(TCP_KEEPIDLE) && defined(TCP_KEEPINTVL) && defined(TCP_KEEPCNT) && defined(TCP_USER_TIMEOUT)
    const int descriptor = static_cast<int>(socket->socketDescriptor());
    if (seconds <= 0 || descriptor < 0) return;
    const int idle = std::max(1, seconds / 2);
    const int interval = std::max(1, seconds / 6);
    const int probes = 3;
    const unsigned int unacknowledged = static_cast<unsigned int>(seconds) * 2000u;
    ::setsockopt(descriptor, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(descriptor, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(descriptor, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
    ::setsockopt(descriptor, IPPROTO_TCP, TCP_USER_TIMEOUT, &unacknowledged, sizeof unacknowledged);
#else
    (void)socket;
    (void)seconds;
#endif
}

// Takes as much of the piece as the write cap allows.
TcpSendResult SendOn(QTcpSocket* socket, const std::string& piece, qint64 writeCap) {
    if (socket == nullptr || socket->state() != QAbstractSocket::ConnectedState) {
        return {TcpNotConnected, 0, "Not Connected"};
    }
    const qint64 room = writeCap - socket->bytesToWrite();
    const auto take = static_cast<qint64>(std::min<std::size_t>(piece.size(), room > 0 ? room : 0));
    if (take > 0) {
        const qint64 written = socket->write(piece.data(), take);
        if (written < 0) return {static_cast<int>(socket->error()) + 1, 0, ToStd(socket->errorString())};
        socket->flush();
    }
    if (static_cast<std::size_t>(take) < piece.size()) {
        return {TcpWouldBlock, static_cast<std::size_t>(take), "Operation would block"};
    }
    return {0, piece.size(), {}};
}

std::string ReadAll(QTcpSocket* socket) {
    const QByteArray bytes = socket->readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

std::string DottedAddress(const QHostAddress& address) {
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4) return ToStd(QHostAddress(v4).toString());
    return ToStd(address.toString());
}

// ---- client ----

QtTcpClient::QtTcpClient(QObject* parent) : QObject(parent), Socket(new QTcpSocket(this)) {
    Socket->setReadBufferSize(SocketReadCap);
    connect(Socket, &QTcpSocket::connected, this, [this] {
        Connecting = false;
        WasConnected = true;
        SetSocketOptions(Socket, KeepAlive);
        if (OnConnected) OnConnected(0, "OK");
    });
    connect(Socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (!Connecting) return;  // a broken link reports through disconnected
        Connecting = false;
        if (OnConnected) OnConnected(static_cast<int>(error) + 1, ToStd(Socket->errorString()));
    });
    connect(Socket, &QTcpSocket::disconnected, this, [this] {
        if (!WasConnected) return;
        WasConnected = false;
        if (OnDisconnected) OnDisconnected(0, "Connection Closed");
    });
    connect(Socket, &QTcpSocket::readyRead, this, [this] { Deliver(); });
}

QtTcpClient::~QtTcpClient() {
    // No events from a control that is going away.
    Socket->disconnect(this);
    Socket->abort();
    if (LookupId >= 0) QHostInfo::abortHostLookup(LookupId);
}

bool QtTcpClient::Connected() const { return Socket->state() == QAbstractSocket::ConnectedState; }

void QtTcpClient::SetConnected(bool connect) {
    if (connect) {
        if (Socket->state() != QAbstractSocket::UnconnectedState) return;
        // The looked-up address when there is one, else the name itself.
        const std::string& host = (!Resolved.empty() && Resolved != "0.0.0.0") ? Resolved : Requested;
        Connecting = true;
        Socket->connectToHost(TextFromGame(host), static_cast<quint16>(Port > 0 && Port <= 65535 ? Port : 0));
        return;
    }
    Connecting = false;
    if (Linger && Socket->state() == QAbstractSocket::ConnectedState) {
        Socket->disconnectFromHost();
    } else {
        Socket->abort();
    }
}

void QtTcpClient::SetRemoteHost(const std::string& host) {
    if (LookupId >= 0) {
        QHostInfo::abortHostLookup(LookupId);
        LookupId = -1;
    }
    Requested = host;
    if (host.empty()) {
        Resolved.clear();
        return;
    }
    QHostAddress literal;
    if (literal.setAddress(TextFromGame(host))) {
        Resolved = DottedAddress(literal);
        return;
    }
    Resolved = "0.0.0.0";
    LookupId = QHostInfo::lookupHost(TextFromGame(host), this, [this](const QHostInfo& info) {
        if (info.lookupId() != LookupId) return;
        LookupId = -1;
        const QList<QHostAddress> addresses = info.addresses();
        if (info.error() != QHostInfo::NoError || addresses.isEmpty()) return;  // stays "0.0.0.0"
        QHostAddress chosen = addresses.front();
        for (const QHostAddress& a : addresses) {
            if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                chosen = a;
                break;
            }
        }
        Resolved = DottedAddress(chosen);
    });
}

std::optional<std::string> QtTcpClient::LocalAddress() const {
    if (Connected()) return DottedAddress(Socket->localAddress());
    for (const QNetworkInterface& net : QNetworkInterface::allInterfaces()) {
        if (net.flags().testFlag(QNetworkInterface::IsUp)) return std::string("0.0.0.0");
    }
    return std::nullopt;
}

TcpSendResult QtTcpClient::Send(const std::string& piece) { return SendOn(Socket, piece, SocketWriteCap); }

int QtTcpClient::LocalPort() const { return Connected() ? Socket->localPort() : 0; }

void QtTcpClient::SetKeepAlive(bool on) {
    KeepAlive = on;
    if (Connected()) Socket->setSocketOption(QAbstractSocket::KeepAliveOption, on ? 1 : 0);
}

void QtTcpClient::Deliver() {
    // One data-in event at a time: what arrives while the handler still runs
    // (it may wait and let events run) is handed over after it returns.
    if (Delivering) return;
    Delivering = true;
    QPointer<QtTcpClient> alive(this);
    while (Socket->bytesAvailable() > 0) {
        const std::string text = ReadAll(Socket);
        if (OnDataIn) OnDataIn(text);
        if (!alive) return;
    }
    Delivering = false;
}

// ---- server ----

void CappedTcpServer::incomingConnection(qintptr descriptor) {
    auto* socket = new QTcpSocket(this);
    socket->setReadBufferSize(SocketReadCap);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        ::close(static_cast<int>(descriptor));
        return;
    }
    addPendingConnection(socket);
}

QtTcpServer::QtTcpServer(QObject* parent) : QObject(parent) {
    // The server's queue stops growing at a turn's take: the system holds
    // the others until they are taken.
    Server.setMaxPendingConnections(AcceptsPerTurn);
    connect(&Server, &QTcpServer::newConnection, this, [this] { AcceptLater(); });
    QueueRetry.setSingleShot(true);
    QueueRetry.setInterval(QueuedPeerRetryMilliseconds);
    connect(&QueueRetry, &QTimer::timeout, this, [this] { AcceptLater(); });
    Ends = ::epoll_create1(EPOLL_CLOEXEC);
}

QtTcpServer::~QtTcpServer() {
    for (Connection& c : Connections) {
        if (!c.Socket) continue;
        c.Socket->disconnect(this);
        c.Socket->abort();
        delete c.Socket.data();
    }
    if (Ends >= 0) ::close(Ends);
}

int QtTcpServer::LocalPort() const { return Server.serverPort(); }

void QtTcpServer::SetListening(bool listen) {
    if (!listen) {
        Server.close();
        // Those waiting for an id will never get one.
        for (int id = OwnIds + 1; id <= OwnIds + MostWaitingIds; ++id) Close(id);
        return;
    }
    if (Server.isListening()) return;
    const quint16 port = static_cast<quint16>(Port > 0 && Port <= 65535 ? Port : 0);
    if (!Server.listen(QHostAddress::Any, port)) {
        LogStatus("Listen Failed - " + ToStd(Server.errorString()), "Host: ");
    }
}

void QtTcpServer::SetWaitingIds(int count) {
    WaitingIds = std::clamp(count, 0, MostWaitingIds);
    // Those waiting under ids no longer given will never get one.
    for (int id = OwnIds + WaitingIds + 1; id <= OwnIds + MostWaitingIds; ++id) Close(id);
}

QTcpSocket* QtTcpServer::SocketOf(int id) const {
    if (id < 1 || id > OwnIds + MostWaitingIds) return nullptr;
    return Connections[static_cast<std::size_t>(id)].Socket.data();
}

int QtTcpServer::IdOf(const QTcpSocket* socket) const {
    if (socket == nullptr) return 0;
    for (int id = 1; id <= OwnIds + MostWaitingIds; ++id)
        if (Connections[static_cast<std::size_t>(id)].Socket == socket) return id;
    return 0;
}

bool QtTcpServer::Connected(int id) const {
    const QTcpSocket* socket = SocketOf(id);
    return socket != nullptr && socket->state() == QAbstractSocket::ConnectedState;
}

void QtTcpServer::AcceptLater() {
    if (AcceptDue) return;
    AcceptDue = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            AcceptDue = false;
            Accept();
        },
        Qt::QueuedConnection);
}

void QtTcpServer::Accept() {
    // The server's queue holds this turn's take, AcceptsPerTurn at most; it
    // takes more from the system's only once events run again.
    while (Server.hasPendingConnections()) {
        int id = FreeId();
        // The program hears the newcomer's first words before it refuses
        // him, when somebody may make way.
        if (id == 0 && OnFull) {
            OnFull();
            id = FreeId();
        }
        // It waits, and those behind it with it.
        if (id == 0 && PeerMayWait && PeerMayWait()) {
            QueueRetry.start();
            return;
        }
        QTcpSocket* socket = Server.nextPendingConnection();
        if (id == 0) {
            const std::string address = DottedAddress(socket->peerAddress());
            socket->abort();
            socket->deleteLater();
            if (OnRefused) {
                OnRefused(address);
            } else {
                LogStatus("[ERROR] Too Many Connections. Connection Closed. ", "Host: " + address);
            }
            continue;
        }
        Take(socket, id);
    }
}

void QtTcpServer::IdFreed() {
    if (Server.hasPendingConnections()) AcceptLater();
}

int QtTcpServer::FreeId() const {
    return IdForComer(OwnIds, WaitingIds,
                      [this](int id) { return !Connections[static_cast<std::size_t>(id)].Socket.isNull(); });
}

void QtTcpServer::Take(QTcpSocket* socket, int id) {
    // Gone while it waited in the queue: nothing of it was ever told.
    if (socket->state() != QAbstractSocket::ConnectedState) {
        socket->deleteLater();
        return;
    }
    socket->setParent(this);
    SetSocketOptions(socket, KeepAlive);
    if (KeepAlive) SetKeepAliveTimes(socket, KeepAliveSeconds);
    socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, ServerSystemSendBuffer);
    // Its end is told by the system until the socket is closed, which
    // takes it off the watch.
    if (Ends >= 0) {
        epoll_event end{};
        end.events = EPOLLRDHUP;
        end.data.fd = static_cast<int>(socket->socketDescriptor());
        ::epoll_ctl(Ends, EPOLL_CTL_ADD, end.data.fd, &end);
    }
    Connection& c = Connections[static_cast<std::size_t>(id)];
    c.Socket = socket;
    c.Delivering = false;
    // Every event looks up the id the socket has then: a waiting one moves.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Deliver(socket, false); });
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
        if (const int at = IdOf(socket); at != 0 && OnSent) OnSent(at);
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { Gone(socket); });
    if (OnConnected) OnConnected(id, 0, "OK");
    // What it sent while it waited in the queue was read with no handler
    // yet: it is handed over now, like anything that arrives.
    if (socket->bytesAvailable() > 0) {
        QMetaObject::invokeMethod(
            this, [this, still = QPointer<QTcpSocket>(socket)] { if (still) Deliver(still.data(), false); },
            Qt::QueuedConnection);
    }
}

void QtTcpServer::Gone(QTcpSocket* socket) {
    if (IdOf(socket) == 0) return;
    // Whatever the peer sent before it went goes out first.
    if (socket->bytesAvailable() > 0) Deliver(socket, true);
    const int id = IdOf(socket);
    if (id == 0) return;
    Connections[static_cast<std::size_t>(id)].Socket = nullptr;
    socket->deleteLater();
    IdFreed();
    if (OnDisconnected) OnDisconnected(id, 0, "Connection Closed");
}

void QtTcpServer::Close(int id) {
    QTcpSocket* socket = SocketOf(id);
    if (socket == nullptr) return;
    Connections[static_cast<std::size_t>(id)].Socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    IdFreed();
}

void QtTcpServer::Disconnect(int id) {
    QTcpSocket* socket = SocketOf(id);
    if (socket == nullptr) return;
    // The id is free at once; the program dropped it, so no event follows.
    Connections[static_cast<std::size_t>(id)].Socket = nullptr;
    socket->disconnect(this);
    if (Linger && socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() > 0) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->disconnectFromHost();
        if (socket->state() == QAbstractSocket::UnconnectedState) socket->deleteLater();
    } else {
        socket->abort();
        socket->deleteLater();
    }
    IdFreed();
}

bool QtTcpServer::MoveWaiting(int from, int to) {
    if (from <= OwnIds || from > OwnIds + MostWaitingIds || to < 1 || to > OwnIds) return false;
    Connection& waiting = Connections[static_cast<std::size_t>(from)];
    Connection& free = Connections[static_cast<std::size_t>(to)];
    if (!waiting.Socket || free.Socket) return false;
    free = waiting;
    waiting = Connection{};
    IdFreed();
    return true;
}

std::vector<int> QtTcpServer::GonePeers() const {
    std::vector<int> gone;
    epoll_event ended[OwnIds + MostWaitingIds];
    const int n = Ends < 0 ? 0 : ::epoll_wait(Ends, ended, static_cast<int>(std::size(ended)), 0);
    for (int k = 0; k < n; ++k) {
        for (int id = 1; id <= OwnIds + MostWaitingIds; ++id) {
            const QTcpSocket* socket = SocketOf(id);
            if (socket != nullptr && socket->socketDescriptor() == static_cast<qintptr>(ended[k].data.fd)) {
                gone.push_back(id);
                break;
            }
        }
    }
    // Those the program knows as closed, and not yet as gone, too.
    for (int id = 1; id <= OwnIds + MostWaitingIds; ++id) {
        const QTcpSocket* socket = SocketOf(id);
        if (socket != nullptr && socket->state() != QAbstractSocket::ConnectedState) gone.push_back(id);
    }
    std::sort(gone.begin(), gone.end());
    gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
    return gone;
}

TcpSendResult QtTcpServer::Send(int id, const std::string& piece) {
    return SendOn(SocketOf(id), piece, ServerWriteCap);
}

std::size_t QtTcpServer::Unsent(int id) const {
    const QTcpSocket* socket = SocketOf(id);
    return socket == nullptr ? 0 : static_cast<std::size_t>(socket->bytesToWrite());
}

std::size_t QtTcpServer::Undelivered(int id) const {
    const QTcpSocket* socket = SocketOf(id);
    if (socket == nullptr) return 0;
    std::size_t inSystem = 0;
#if defined(SIOCOUTQ)
    // What the system holds for the peer and the peer has not acknowledged.
    int queued = 0;
    const auto descriptor = socket->socketDescriptor();
    if (descriptor >= 0 && ::ioctl(static_cast<int>(descriptor), SIOCOUTQ, &queued) == 0 && queued > 0)
        inSystem = static_cast<std::size_t>(queued);
#endif
    return static_cast<std::size_t>(socket->bytesToWrite()) + inSystem;
}

std::string QtTcpServer::RemoteHost(int id) const {
    const QTcpSocket* socket = SocketOf(id);
    return socket == nullptr ? std::string() : DottedAddress(socket->peerAddress());
}

int QtTcpServer::RemotePort(int id) const {
    const QTcpSocket* socket = SocketOf(id);
    return socket == nullptr ? 0 : socket->peerPort();
}

void QtTcpServer::SetKeepAlive(bool on) {
    KeepAlive = on;
    for (Connection& c : Connections) {
        if (!c.Socket) continue;
        c.Socket->setSocketOption(QAbstractSocket::KeepAliveOption, on ? 1 : 0);
        if (on) SetKeepAliveTimes(c.Socket, KeepAliveSeconds);
    }
}

void QtTcpServer::SetKeepAliveSeconds(int seconds) {
    KeepAliveSeconds = seconds;
    if (!KeepAlive) return;
    for (Connection& c : Connections) {
        if (c.Socket) SetKeepAliveTimes(c.Socket, seconds);
    }
}

void QtTcpServer::Deliver(QTcpSocket* socket, bool drain) {
    int id = IdOf(socket);
    if (id == 0 || Connections[static_cast<std::size_t>(id)].Delivering) return;
    if (socket->bytesAvailable() <= 0) return;
    Connections[static_cast<std::size_t>(id)].Delivering = true;
    QPointer<QtTcpServer> alive(this);
    QPointer<QTcpSocket> still(socket);
    // The handler may move a waiting connection to an id of its own.
    const auto current = [&] { return still ? IdOf(socket) : 0; };
    do {
        const std::string text = ReadAll(socket);
        if (OnDataIn) OnDataIn(id, text);
        if (!alive) return;
        id = current();
    } while (drain && id != 0 && socket->bytesAvailable() > 0);
    if (id == 0) return;
    Connections[static_cast<std::size_t>(id)].Delivering = false;
    // A peer that keeps sending does not keep the others waiting: the rest
    // of its text is read after their events.
    if (socket->bytesAvailable() > 0) {
        QMetaObject::invokeMethod(
            this, [this, still] { if (still) Deliver(still.data(), false); }, Qt::QueuedConnection);
    }
}
