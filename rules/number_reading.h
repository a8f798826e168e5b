#pragma once
#include <string_view>

// Reads a number the way every text field of internet play is read: leading
// blanks skipped, then as far as the characters still form a number ("12abc"
// is 12, "" and "abc" are 0). Never fails.
double ReadNumber(std::string_view text);

// ReadNumber rounded (a half to the even neighbour) into `lo`..`hi`; false,
// leaving `value` alone, for anything outside.
bool ReadWholeNumber(std::string_view text, long lo, long hi, long& value);
