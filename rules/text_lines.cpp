/*
 * Reads or splits text into lines, dropping each line feed and one carriage return just before it.
 */
#include "rules/text_lines.h"

// The cut comes before the carriage return check. With longest 4, "abcd\r\n" gives "abcd" and
// "abc\r\n" gives "abc".
bool ReadTextLine(std::istream& in, std::string& line, std::size_t longest) {
    line.clear();
    char c = 0;
    bool any = false;
    while (in.get(c)) {
        any = true;
        if (c == '\n') break;
        if (line.size() < longest) line += c;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // True once any byte was read, so an empty line gives true with line empty, and a last line
    // without a feed still counts.
    return any;
}

// Empty input gives no lines; "a\n\nb" gives "a", "", "b".
std::vector<std::string> SplitTextLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        // Moving past the feed makes start equal the size after a final break, so that break adds
        // no empty line.
        start = end + 1;
    }
    return lines;
}
