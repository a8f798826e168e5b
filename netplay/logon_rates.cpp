/*
 * Keeps a refilling allowance of logons for each key. Of and LogonsNow add the elapsed time
 * divided by Seconds to the stored Logons and cap the sum at InARow. Before Of adds a new key,
 * LookOn walks a few entries from the shared iterator Next and erases those that Whole finds idle,
 * walking further while the table is full. CountedAddress turns a peer's address text into the key
 * it is counted under.
 */
#include "netplay/logon_rates.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <cstring>

LogonRates::LogonRates(double inARow, double seconds, double forgetSeconds)
    : InARow(inARow), Seconds(seconds), ForgetSeconds(forgetSeconds), Next(Rates.end()) {}

bool LogonRates::Whole(const Rate& rate, double now) const {
    // With InARow 3 and Seconds 60, an entry at 1 logon counted 120 s ago is back to 3. It is idle
    // once its last wait is more than ForgetSeconds old.
    return rate.Logons + (now - rate.CountedAt) / Seconds >= InARow && now - rate.ToldToWaitAt > ForgetSeconds;
}

void LogonRates::LookOn(int looks, double now) {
    for (int look = 0; look < looks && !Rates.empty(); ++look) {
        if (Next == Rates.end()) Next = Rates.begin();
        if (Whole(Next->second, now)) {
            // erase returns the entry after the erased one, so Next stays valid and the walk goes
            // on from there.
            Next = Rates.erase(Next);
        } else {
            ++Next;
        }
    }
}

LogonRates::Rate* LogonRates::Of(const std::string& key, double now) {
    auto at = Rates.find(key);
    if (at == Rates.end()) {
        LookOn(LooksPerNewKey, now);
        for (int more = 0; more < LooksWhenFull && Rates.size() >= KeptAtMost; ++more) LookOn(LooksPerNewKey, now);
        // Still full of busy entries after up to 33 rounds of looks: no entry is made.
        if (Rates.size() >= KeptAtMost) return nullptr;
        const std::size_t buckets = Rates.bucket_count();
        // A new key starts with the whole allowance, counted now.
        at = Rates.emplace(key, Rate{InARow, now}).first;
        // A growth moves the entries: the looks start again from the first.
        if (Rates.bucket_count() != buckets) Next = Rates.end();
    }
    Rate& rate = at->second;
    rate.Logons = std::min(InARow, rate.Logons + (now - rate.CountedAt) / Seconds);
    rate.CountedAt = now;
    return &rate;
}

double LogonRates::LogonsNow(const std::string& key, double now) const {
    const Rate* rate = Find(key);
    // A key with nothing kept has the whole allowance, as a fresh entry would.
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
    // Zeroing bytes 8..15 keeps the first 64 bits, so every address in one /64 gives the same key.
    std::fill(std::begin(six.s6_addr) + 8, std::end(six.s6_addr), 0);
    if (!inet_ntop(AF_INET6, &six, text.data(), text.size())) return peer;
    return std::string(text.data()) + "/64";
}
