#pragma once
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>

// A port nobody listens on now, for a test's game host to listen on later.
// It is drawn below the system's range of ephemeral ports: a port the system
// hands out for port 0 is also what it gives the next outgoing connection of
// any test running beside, which then holds it when the host wants to listen.
// Probed on every address, as the host listens. 0 when none is found.
inline int FreePort() {
    for (int attempt = 0; attempt < 200; ++attempt) {
        const auto port = static_cast<quint16>(QRandomGenerator::global()->bounded(20000, 32000));
        QTcpServer probe;
        if (probe.listen(QHostAddress::Any, port)) return port;
    }
    return 0;
}
