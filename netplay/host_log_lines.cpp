/*
 * Limits the host's status lines to a few per second. Write logs up to LinesPerSecond distinct
 * lines and counts the rest. EndSecond, reached through Write or Flush once a second has passed
 * since Since, writes the counts and clears them.
 */
#include "netplay/host_log_lines.h"

#include <algorithm>

#include "rules/status_log.h"

namespace {

constexpr double kSecond = 1.0;

std::string KeyOf(const std::string& message, const std::string& prefix) { return prefix + '\n' + message; }

std::string Repeats(const std::string& message, int times) {
    return message + " (" + std::to_string(times) + " More)";
}

}  // namespace

void HostLogLines::Write(const std::string& message, const std::string& prefix, double now) {
    // After a quiet stretch the second starts with this line, so an old Since cannot end it at
    // once.
    if (Written.empty() && !Counting()) Since = now;
    if (now - Since >= kSecond) EndSecond(now);
    // The newline keeps the same message under two prefixes counted apart.
    const std::string key = KeyOf(message, prefix);
    const bool written = std::find(Written.begin(), Written.end(), key) != Written.end();
    if (!written && Written.size() < LinesPerSecond) {
        Written.push_back(key);
        LogStatus(message, prefix);
        return;
    }
    for (Counted& held : Held) {
        if (held.Message == message && held.Prefix == prefix) {
            ++held.Times;
            return;
        }
    }
    if (Held.size() < CountedApart) {
        Held.push_back({message, prefix, 1, written});
        return;
    }
    ++Others;
}

void HostLogLines::EndSecond(double now) {
    for (const Counted& held : Held) {
        if (held.Written) {
            LogStatus(Repeats(held.Message, held.Times), held.Prefix);
            continue;
        }
        LogStatus(held.Message, held.Prefix);
        // A line counted three times that was never written plainly comes out once plainly, then
        // with "(2 More)".
        if (held.Times > 1) LogStatus(Repeats(held.Message, held.Times - 1), held.Prefix);
    }
    if (Others > 0) LogStatus(std::to_string(Others) + " More Lines Not Shown.", "Host:");
    Written.clear();
    Held.clear();
    Others = 0;
    Since = now;
}

void HostLogLines::Flush(double now) {
    if (now - Since >= kSecond && (Counting() || !Written.empty())) EndSecond(now);
}
