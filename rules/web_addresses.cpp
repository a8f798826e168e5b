/*
 * Builds and checks the web addresses the program opens. IsValidHostName checks a host label by
 * label, then as a four-part numeric address when it holds only digits and dots. WebAddressHost
 * pulls a checked host out of an http or https address, and the page builders put fixed paths
 * around a checked host and port. Each builder returns an empty string once a check fails.
 */
#include "rules/web_addresses.h"

#include <algorithm>
#include <cctype>

#include "rules/app_state.h"
#include "rules/fixed_text.h"
#include "rules/internet_state.h"
#include "rules/shell_open.h"
#include "rules/small_window_state.h"
#include "rules/world_tables.h"

namespace {
// Added to ClubPort to give the club's web port: ClubPort 1000 gives port 4500.
constexpr int ClubWebPortOffset = 3500;
constexpr int ClubListPort = 3577;

bool IsDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string LowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
}  // namespace

bool IsValidHostName(const std::string& host) {
    if (host.empty() || host.size() > 253) return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = host.find('.', start);
        const std::string label = host.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // An empty label catches a leading, trailing or doubled dot: "a..b" splits into "a", ""
        // and "b".
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        for (const unsigned char c : label)
            if (!std::isalnum(c) && c != '-') return false;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    // All digits: only a dotted numeric address of four parts 0..255.
    const bool numeric = std::all_of(host.begin(), host.end(), [](unsigned char c) { return std::isdigit(c) || c == '.'; });
    // A host with any letter or hyphen is a name and passes here; "1.2.3" holds only digits and
    // dots, so it must also pass as a numeric address, and it fails.
    if (!numeric) return true;
    int parts = 0;
    start = 0;
    while (true) {
        const std::size_t dot = host.find('.', start);
        const std::string part = host.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // The length test runs first, so stoi only ever sees one to three digits.
        if (!IsDigits(part) || part.size() > 3 || std::stoi(part) > 255) return false;
        ++parts;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts == 4;
}

std::string ClubWebPage(const std::string& action) {
    const std::string host = TrimBlanks(ClubDomain);
    if (host.empty() || ClubPort <= 0) return {};
    // The sum is taken as long and then checked: ClubPort 62036 gives 65536 and is refused.
    const long port = static_cast<long>(ClubPort) + ClubWebPortOffset;
    if (port > 65535 || !IsValidHostName(host)) return {};
    return "http://" + host + ":" + std::to_string(port) + "/xjvspecial.htm?action=" + action;
}

std::string ClubCountryPage(int country) {
    if (country < 1 || country > LoadedCountries()) return {};
    return ClubWebPage("countrylink&which=" + std::to_string(country));
}

std::string WebAddressHost(const std::string& address) {
    const std::size_t scheme = address.find("://");
    if (scheme == std::string::npos) return {};
    const std::string name = LowerCase(address.substr(0, scheme));
    if (name != "http" && name != "https") return {};
    const std::size_t start = scheme + 3;
    const std::size_t end = address.find_first_of(":/?#", start);
    const std::string host = address.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!IsValidHostName(host)) return {};
    // Whatever follows the host must be a port of digits or a path.
    if (end != std::string::npos && address[end] == ':') {
        const std::size_t portEnd = address.find_first_of("/?#", end + 1);
        const std::string port = address.substr(end + 1, portEnd == std::string::npos ? std::string::npos : portEnd - end - 1);
        if (!IsDigits(port) || port.size() > 5 || std::stol(port) < 1 || std::stol(port) > 65535) return {};
    }
    for (const unsigned char c : address)
        if (c <= ' ' || c == '"' || c >= 0x7f) return {};
    return host;
}

std::string CheckedWebAddress(const std::string& address) {
    return WebAddressHost(address).empty() ? std::string() : address;
}

std::string ClubListPage() {
    const std::string host = WebAddressHost(HomePageAddress);
    if (host.empty()) return {};
    // Any port that HomePageAddress carried is dropped in favour of the fixed list port.
    return "http://" + host + ":" + std::to_string(ClubListPort) + "/xjvspecial.htm?action=servers";
}

std::string HelpPageAddress(const std::string& page) {
    std::string text = "\"" + AppPath + page + "\"";
    ConvertSlashes(text, true);
    return text;
}
