#pragma once
#include <string>

// The folder that holds the running executable, without a trailing slash:
// the program folder, whatever the working folder is.
std::string ProgramFolder();
