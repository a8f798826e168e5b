#pragma once
#include <string>

// The web pages the menus, the world map and the continent map open. Each
// address is built from its parts: scheme http, a checked host name or
// numeric address, a port 1..65535 and a fixed path and query. An empty
// result means there is nothing to open.

// A host name of letters, digits, hyphens and dots (labels of 1..63, no
// hyphen at either end, 253 at most) or a dotted numeric address.
bool IsValidHostName(const std::string& host);

// The club's page for `action` ("planner", "conflicts", "rankings",
// "hqview"): http://<ClubDomain trimmed>:<ClubPort + 3500>/xjvspecial.htm?action=<action>.
// Empty without a club host, with a port of 0 or less, a web port above
// 65535 or a host no host name could be.
std::string ClubWebPage(const std::string& action);
// The club's page for country 1..CountryCount ("countrylink&which=<n>").
std::string ClubCountryPage(int country);
// The list of clubs: port 3577 of HomePageAddress's host, action "servers".
std::string ClubListPage();
// The host of an http or https address; empty for any other scheme or a
// host that is not valid.
std::string WebAddressHost(const std::string& address);
// `address` itself when it is an http or https address with a valid host,
// else empty (HomePageAddress, DataSourceAddress).
std::string CheckedWebAddress(const std::string& address);
// A help page below the program folder as the link opener takes it: the
// full path in double quotes, forward slashes ("\help\index.htm").
std::string HelpPageAddress(const std::string& page);
