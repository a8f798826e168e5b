#pragma once
#include <cstdint>
#include <string>

// A number as captions, messages and notices write it: decimal, with one
// leading blank when it is not negative (" 7", "-3").
std::string NumberText(std::int64_t value);
