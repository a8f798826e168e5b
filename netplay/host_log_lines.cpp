#include "netplay/host_log_lines.h"

#include <algorithm>

#include "rules/status_log.h"

namespace {

constexpr double kSecond = 1.0;

}  // namespace

void HostLogLines::Write(const std::string& address, const std::string& message, const std::string& prefix,
                         double now) {
    Second& second = Seconds[address];
    if (second.Written.empty() && second.Held.empty() && second.Others == 0) second.Since = now;
    if (now - second.Since >= kSecond) EndSecond(second, now);
    const std::string key = prefix + '\n' + message;
    const bool written = std::find(second.Written.begin(), second.Written.end(), key) != second.Written.end();
    if (!written && second.Written.size() < LinesPerSecond) {
        second.Written.push_back(key);
        LogStatus(message, prefix);
        return;
    }
    for (Counted& held : second.Held) {
        if (held.Message == message && held.Prefix == prefix) {
            ++held.Times;
            return;
        }
    }
    if (second.Held.size() < CountedApart) {
        second.Held.push_back({message, prefix, 1});
        return;
    }
    ++second.Others;
    second.OthersPrefix = prefix;
}

bool HostLogLines::EndSecond(Second& second, double now) {
    const bool counted = !second.Held.empty() || second.Others > 0;
    for (const Counted& held : second.Held)
        LogStatus(held.Message + " (" + std::to_string(held.Times) + " More)", held.Prefix);
    if (second.Others > 0) LogStatus(std::to_string(second.Others) + " More Lines Not Shown.", second.OthersPrefix);
    second.Written.clear();
    second.Held.clear();
    second.Others = 0;
    second.Since = now;
    return counted;
}

void HostLogLines::Flush(double now) {
    for (auto it = Seconds.begin(); it != Seconds.end();) {
        Second& second = it->second;
        // An address whose second was quiet is forgotten.
        if (now - second.Since < kSecond || EndSecond(second, now)) {
            ++it;
        } else {
            it = Seconds.erase(it);
        }
    }
}

bool HostLogLines::Counting() const {
    return std::any_of(Seconds.begin(), Seconds.end(),
                       [](const auto& entry) { return !entry.second.Held.empty() || entry.second.Others > 0; });
}
