/*
 * Writes an integer with a leading blank unless it is negative.
 */
#include "rules/number_text.h"

std::string NumberText(std::int64_t value) {
    std::string text = value < 0 ? "" : " ";
    text += std::to_string(value);
    return text;
}
