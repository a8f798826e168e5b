#include "rules/number_text.h"

std::string NumberText(std::int64_t value) {
    const std::string digits = std::to_string(value);
    return value < 0 ? digits : " " + digits;
}
