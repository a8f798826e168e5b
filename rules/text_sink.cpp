/*
 * Counts and trims the recorded text by UTF-8 characters: a byte counts only when it is not a
 * continuation byte (10xxxxxx).
 */
#include "rules/text_sink.h"

namespace {
bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }
}  // namespace

std::size_t RecordingTextSink::Length() {
    std::size_t count = 0;
    for (const char byte : Text) count += StartsCharacter(byte) ? 1 : 0;
    return count;
}

// Walks back counting character starts and erases everything before the count-th one; "abc" with 2
// gives "bc". With count 0, or with fewer characters than count, the text stays as it is.
void RecordingTextSink::KeepLast(std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = Text.size(); i > 0; --i) {
        if (!StartsCharacter(Text[i - 1])) continue;
        if (++seen == count) {
            Text.erase(0, i - 1);
            return;
        }
    }
}
