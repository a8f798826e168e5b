#pragma once
#include <string>

// The host set-up file "qzdfiles/hostsetup.cfg" in the program folder: game
// port, club port, network time-out, club server name and address, then the
// known club server names, one a line, CR LF line ends.

std::string HostSetupPath();

// Reads the file into GamePort, ClubPort, NetTimeout, ClubDomain, ClubAddress
// and ClubDomainList; a missing or empty file is created with the defaults.
// Reports nothing: afterwards the settings hold the file's values or the
// defaults, each within its range.
void LoadHostSetup();

// Rewrites the whole file from the settings; a failed write leaves the old
// file as it was.
void SaveHostSetup();
