#pragma once
#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

// The lines of a settings text file as read from disk: split at each line
// feed, a carriage return before it dropped, no line after a final break.
std::vector<std::string> SplitTextLines(std::string_view bytes);

// The next line of `in` into `line`, its line feed and a carriage return
// before it dropped, cut to `longest` characters (the rest of a longer line
// is skipped, so a hostile file cannot fill the memory). False once nothing
// is left to read.
bool ReadTextLine(std::istream& in, std::string& line, std::size_t longest);
