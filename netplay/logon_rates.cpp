#include "netplay/logon_rates.h"

#include <algorithm>
#include <vector>

bool LogonRates::Whole(const Rate& rate, double now) const {
    return rate.Logons + (now - rate.CountedAt) / Seconds >= InARow && now - rate.ToldToWaitAt > ForgetSeconds &&
           now - rate.SilentAt > ForgetSeconds;
}

void LogonRates::MakeRoom(double now) {
    if (Rates.size() > KeptLightly) std::erase_if(Rates, [&](const auto& entry) { return Whole(entry.second, now); });
    if (Rates.size() < MostKept) return;
    // Down to three quarters at once, so a flood costs a sort now and then:
    // those used longest ago go.
    std::vector<std::pair<double, std::string>> used;
    used.reserve(Rates.size());
    for (const auto& [key, rate] : Rates) used.emplace_back(rate.UsedAt, key);
    const auto goes = static_cast<std::ptrdiff_t>(Rates.size() - MostKept * 3 / 4);
    std::nth_element(used.begin(), used.begin() + goes, used.end());
    for (auto at = used.begin(); at != used.begin() + goes; ++at) Rates.erase(at->second);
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
    rate.UsedAt = now;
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
