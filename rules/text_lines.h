#pragma once
#include <string>
#include <string_view>
#include <vector>

// The lines of a settings text file as read from disk: split at each line
// feed, a carriage return before it dropped, no line after a final break.
std::vector<std::string> SplitTextLines(std::string_view bytes);
