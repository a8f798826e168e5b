#include "netplay/logon_rates.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <cstring>

bool LogonRates::Whole(const Rate& rate, double now) const {
    return rate.Logons + (now - rate.CountedAt) / Seconds >= InARow && now - rate.ToldToWaitAt > ForgetSeconds &&
           now - rate.SilentAt > ForgetSeconds;
}

void LogonRates::MakeRoom(double now) {
    if (Rates.size() < LetGoAt) return;
    std::erase_if(Rates, [&](const auto& entry) { return Whole(entry.second, now); });
    LetGoAt = Rates.size() + std::max(KeptLightly, Rates.size() / 2);
}

LogonRates::Rate& LogonRates::Of(const std::string& key, double now) {
    if (!Rates.contains(key)) MakeRoom(now);
    const auto [at, fresh] = Rates.try_emplace(key);
    Rate& rate = at->second;
    if (fresh) {
        rate.Logons = InARow;
        rate.CountedAt = now;
    }
    rate.Logons = std::min(InARow, rate.Logons + (now - rate.CountedAt) / Seconds);
    rate.CountedAt = now;
    return rate;
}

double LogonRates::LogonsNow(const std::string& key, double now) const {
    const Rate* rate = Find(key);
    if (rate == nullptr) return InARow;
    return std::min(InARow, rate->Logons + (now - rate->CountedAt) / Seconds);
}

const LogonRates::Rate* LogonRates::Find(const std::string& key) const {
    const auto at = Rates.find(key);
    return at == Rates.end() ? nullptr : &at->second;
}

std::string CountedAddress(const std::string& peer) {
    // A link-local address names its interface after a "%".
    const std::string address = peer.substr(0, peer.find('%'));
    in6_addr six{};
    if (address.find(':') == std::string::npos || inet_pton(AF_INET6, address.c_str(), &six) != 1) return peer;
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (IN6_IS_ADDR_V4MAPPED(&six)) {
        in_addr four{};
        std::memcpy(&four, &six.s6_addr[12], sizeof four);
        return inet_ntop(AF_INET, &four, text.data(), text.size()) ? std::string(text.data()) : peer;
    }
    std::fill(std::begin(six.s6_addr) + 8, std::end(six.s6_addr), 0);
    if (!inet_ntop(AF_INET6, &six, text.data(), text.size())) return peer;
    return std::string(text.data()) + "/64";
}
