#include "platform/game_text.h"

#include <QList>

QString TextFromGame(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string TextToGame(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    // One "?" for each character beyond Latin-1, whatever its length in UTF-16.
    for (const char32_t c : text.toUcs4()) bytes += c <= 0xFF ? static_cast<char>(c) : '?';
    return bytes;
}
