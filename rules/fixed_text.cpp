/*
 * Converts text between one-byte Latin-1 and UTF-8 and trims the blanks of fixed-width fields;
 * each function returns a new string and leaves its input untouched.
 */
#include "rules/fixed_text.h"

// Each byte below 0x80 is copied as it is; any other becomes two bytes. For example, 0xE9 gives
// 0xC3 (0xC0|3) and 0xA9 (0x80|0x29).
std::string Latin1ToUtf8(std::string_view latin1) {
    std::string utf8;
    utf8.reserve(latin1.size());
    for (const char c : latin1) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}

std::string Utf8ToLatin1(std::string_view utf8) {
    std::string latin1;
    latin1.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            latin1 += static_cast<char>(lead);
            ++i;
            continue;
        }
        // Length of the sequence from its lead byte; a stray continuation
        // byte or an invalid lead is one unknown character.
        std::size_t length = 1;
        std::uint32_t code = 0;
        // The lead byte's top bits give the sequence length and its low bits start the code. A
        // lead matching none of the patterns keeps length 1 and is counted invalid below.
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
        }
        bool valid = length > 1 && i + length <= utf8.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
            } else {
                // Each continuation byte adds six bits: C3 A9 gives (0x03<<6)|0x29 = 0xE9.
                code = (code << 6) | (next & 0x3F);
            }
        }
        if (!valid) {
            latin1 += '?';
            // Only the lead byte is skipped, so the bytes after a bad lead are read again on their
            // own, and each stray one gives its own '?'.
            ++i;
            continue;
        }
        // Overlong forms of ASCII are not the character they pretend to be.
        const bool overlong = (length == 2 && code < 0x80) || (length == 3 && code < 0x800) ||
                              (length == 4 && code < 0x10000);
        // Well-formed characters above 0xFF, which covers all three- and four-byte ones, also
        // become '?'.
        latin1 += (!overlong && code >= 0x80 && code <= 0xFF) ? static_cast<char>(code) : '?';
        i += length;
    }
    return latin1;
}

std::string TrimRight(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\0')) --end;
    return std::string(text.substr(0, end));
}

std::string TrimBlanks(std::string_view text) {
    // Leading NULs are not trimmed; an all-blank text gives the empty string.
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string() : TrimRight(text.substr(first));
}
