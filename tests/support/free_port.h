#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>

// Ports for tests are drawn below the system's range of ephemeral ports: a
// port the system hands out for port 0 is also what it gives the next
// outgoing connection of any test running beside, which then holds it when
// the host wants to listen, or, once closed, connects to it from itself.
inline quint16 DrawnPort() { return static_cast<quint16>(QRandomGenerator::global()->bounded(20000, 32000)); }

// Listens on `address` at a drawn port; the port, or 0 when none is found.
inline int ListenOnDrawnPort(QTcpServer& server, const QHostAddress& address) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (server.listen(address, DrawnPort())) return server.serverPort();
    }
    return 0;
}

// A port nobody listens on now, for a test's game host to listen on later.
// Probed on every address, as the host listens. 0 when none is found.
inline int FreePort() {
    QTcpServer probe;
    return ListenOnDrawnPort(probe, QHostAddress::Any);
}

// The port of a scripted server on 127.0.0.1 that can refuse connections
// and listen again on the same port. While refusing, the port stays bound
// without listening and without address reuse, so a connection to it is
// refused and no other test can listen there meanwhile. (Bound at best: a
// connection of the port still open or closing keeps the bind out.)
class RefusablePort {
public:
    RefusablePort() = default;
    RefusablePort(const RefusablePort&) = delete;
    RefusablePort& operator=(const RefusablePort&) = delete;
    ~RefusablePort() { Release(); }

    int Port() const { return Number; }

    // Listens on the port, or on a drawn one the first time.
    bool Listen(QTcpServer& server) {
        Release();
        const QHostAddress local(QHostAddress::LocalHost);
        if (Number != 0) return server.listen(local, static_cast<quint16>(Number));
        Number = ListenOnDrawnPort(server, local);
        return Number != 0;
    }

    void Refuse(QTcpServer& server) {
        server.close();
        if (Number == 0 || Held >= 0) return;
        Held = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(Number));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (Held >= 0 && ::bind(Held, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) Release();
    }

private:
    void Release() {
        if (Held >= 0) ::close(Held);
        Held = -1;
    }

    int Number = 0;
    int Held = -1;
};
