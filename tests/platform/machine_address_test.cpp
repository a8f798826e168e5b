#include <gtest/gtest.h>

#include <QHostAddress>
#include <QList>
#include <string>
#include <vector>

#include "platform/machine_address.h"

namespace {

struct AddressCase {
    const char* Name;
    std::vector<const char*> Addresses;  // as the machine lists them
    // The text ReachableAddress must return for this list.
    const char* Told;
};

class ReachableAddresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ReachableAddresses, TheFirstIPv4AddressBeyondLoopbackElseLoopback) {
    QList<QHostAddress> addresses;
    for (const char* text : GetParam().Addresses) {
        addresses.append(QHostAddress(QString::fromLatin1(text)));
        // A misspelt entry would parse to a null address and quietly check something else, so the
        // case stops here.
        ASSERT_FALSE(addresses.back().isNull()) << text;
    }
    EXPECT_EQ(ReachableAddress(addresses), GetParam().Told);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReachableAddresses,
    ::testing::Values(
        AddressCase{"none", {}, "127.0.0.1"},
        AddressCase{"loopbackOnly", {"127.0.0.1", "::1"}, "127.0.0.1"},
        AddressCase{"wholeLoopbackBlock", {"127.0.1.1", "127.0.0.1"}, "127.0.0.1"},
        AddressCase{"afterLoopback", {"127.0.0.1", "192.168.1.20"}, "192.168.1.20"},
        AddressCase{"firstOfTwo", {"127.0.0.1", "10.0.0.5", "192.168.1.20"}, "10.0.0.5"},
        AddressCase{"ipv6Skipped", {"::1", "fe80::1", "2001:db8::7", "198.51.100.4"}, "198.51.100.4"},
        AddressCase{"ipv6Only", {"::1", "2001:db8::7"}, "127.0.0.1"},
        AddressCase{"publicAddress", {"203.0.113.9", "127.0.0.1"}, "203.0.113.9"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
