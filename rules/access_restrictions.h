#pragma once
#include <string>
#include <vector>

// The game host's access list of refused users: one entry a line (a user
// name or the beginning of an address), each line ended by CR LF, in the
// order of the table. An empty list is an empty file.

// Every line of the file, each non-blank one as read (a line longer than any
// name or address is cut); blank lines are dropped, since they refuse no
// one and would only be carried along. Entries 1..count, entry 0 empty. A
// missing file is created empty.
std::vector<std::string> ReadAccessRestrictions(const std::string& path);

// An entry that can match a user: a blank one never does.
bool AccessEntryUsable(const std::string& entry);

// The file's bytes for entries 1.. of `entries` (entry 0 is not written);
// blank entries are left out.
std::string AccessRestrictionsText(const std::vector<std::string>& entries);

// Writes the list over `path` through a temporary file renamed over the old
// one, so a failed write leaves the old list as it was; `fault` says why.
bool WriteAccessRestrictions(const std::string& path, const std::vector<std::string>& entries, std::string& fault);
