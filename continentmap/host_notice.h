#pragma once
#include <string>

// In internet play, tells the game host what this player is doing ("In "
// and a continent's name) and waits for the host's confirmation; a missing
// confirmation ends the session. Does nothing in local play.
void NotifyHostThinking(const std::string& text);
