#pragma once
#include <QString>
#include <string>

// Game text is one byte a character (Latin-1) in memory, in the files and
// on the wire. Every display decodes it here, and every input box encodes
// what was typed here: a character outside Latin-1 becomes "?".
QString TextFromGame(const std::string& text);
std::string TextToGame(const QString& text);
