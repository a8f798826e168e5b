/*
 * Picks the address this machine gives other players: the first non-loopback IPv4 address of the
 * interfaces, falling back to the IPv4 loopback address.
 */
#include "platform/machine_address.h"

#include <QNetworkInterface>

std::string ReachableAddress(const QList<QHostAddress>& addresses) {
    for (const QHostAddress& address : addresses)
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address.toString().toStdString();
    return QHostAddress(QHostAddress::LocalHost).toString().toStdString();
}

std::string ThisMachineAddress() { return ReachableAddress(QNetworkInterface::allAddresses()); }
