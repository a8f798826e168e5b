#pragma once
#include <QHostAddress>
#include <QList>
#include <string>

// The address of this machine that players elsewhere can reach, for the game
// host to tell: the first IPv4 address of `addresses` (in their order) that
// is not a loopback address; the loopback address when there is none, as on
// a machine with no network, where only its own programs reach it.
std::string ReachableAddress(const QList<QHostAddress>& addresses);

// ReachableAddress of the addresses of this machine's interfaces that are up.
std::string ThisMachineAddress();
