#include "rules/app_state.h"

std::string AppPath;
bool AppClosing = false;
