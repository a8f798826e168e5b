#pragma once
#include <array>
#include <string>

// The names of the eight saved-game slots of one kind, in a plain text file
// of the program folder: line k names slot k, an empty line an empty slot.
// Element 0 stays empty.
using SlotNameList = std::array<std::string, 9>;

inline constexpr char LocalSlotNamesFile[] = "savedgamenames.svd";
inline constexpr char InternetSlotNamesFile[] = "savedorbalnames.svd";

std::string SlotNamesPath(const char* fileName);

// Reads the file, creating it empty when it is missing. Lines after the
// eighth are ignored, missing lines leave their slots empty; lines may end in
// CR LF, LF or CR. A file that cannot be read gives eight empty slots.
SlotNameList ReadSlotNames(const std::string& path);

// Writes exactly eight lines, each name unchanged and ended by CR LF,
// through a temporary file renamed over the old one. False when it failed
// (whatever was there is then as it was), `fault` saying why.
bool WriteSlotNames(const std::string& path, const SlotNameList& names, std::string& fault);

// How a slot shows: "Blank" when its name is empty once trailing blanks are
// gone, else the name as it stands.
std::string SlotCaption(const std::string& name);

// Whether a slot holds a game a load face may offer: a name that is not
// empty once trailing blanks are gone and does not read "Blank" once blanks
// on both sides are gone.
bool SlotHoldsGame(const std::string& name);

// A name the OK of a save or load face accepts: trailing blanks removed, it
// is neither empty nor exactly "Blank" (case counts).
bool ValidSlotName(const std::string& name);
