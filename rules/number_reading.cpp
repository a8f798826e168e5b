/*
 * Parses the leading number of a text field by hand, copying an optional sign, digits and one
 * decimal part into a buffer for strtod, and offers a whole-number reading with a range check.
 */
#include "rules/number_reading.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

double ReadNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::string digits;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) digits += text[i++];
    bool any = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        digits += text[i++];
        any = true;
    }
    if (i < text.size() && text[i] == '.') {
        digits += text[i++];
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            digits += text[i++];
            any = true;
        }
    }
    // A lone sign or dot has no digit, so "-", "+" and "." read as 0.
    if (!any) return 0.0;
    // Exponents are not part of any field; a long run of digits still reads.
    const double value = std::strtod(digits.c_str(), nullptr);
    // A run of digits too long for a double comes back infinite and reads as 0.
    return std::isfinite(value) ? value : 0.0;
}

bool ReadWholeNumber(std::string_view text, long lo, long hi, long& value) {
    const double rounded = std::nearbyint(ReadNumber(text));
    // The range is checked on the double before the cast, so a value beyond long is refused
    // instead of overflowing the conversion.
    if (!(rounded >= static_cast<double>(lo) && rounded <= static_cast<double>(hi))) return false;
    value = static_cast<long>(rounded);
    return true;
}
