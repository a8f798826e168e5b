#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Game text is one byte a character (Latin-1), in memory as on disk and on
// the wire; only the windows decode it. File system names are UTF-8: these
// two turn one into the other (a character outside Latin-1 becomes '?').
std::string Latin1ToUtf8(std::string_view latin1);
std::string Utf8ToLatin1(std::string_view utf8);

// Right-trims blanks (and the NULs an unwritten field may hold).
std::string TrimRight(std::string_view text);
// Trims blanks from both ends (and, as TrimRight, NULs from the right).
std::string TrimBlanks(std::string_view text);

// A text field of exactly N characters, held as the N bytes it has on
// disk: assigning cuts to N characters and fills up with blanks, so a field
// can never hold more than it packs into. A new field is all blanks.
template <std::size_t N>
class FixedText {
public:
    static constexpr std::size_t Length = N;

    FixedText() { Bytes_.fill(' '); }
    explicit FixedText(std::string_view text) { Assign(text); }
    FixedText& operator=(std::string_view text) {
        Assign(text);
        return *this;
    }

    void Assign(std::string_view text) {
        Bytes_.fill(' ');
        for (std::size_t i = 0; i < N && i < text.size(); ++i) Bytes_[i] = static_cast<std::uint8_t>(text[i]);
    }

    // The whole field, blanks included.
    std::string Text() const { return std::string(AsLatin1()); }
    // The field as it is shown: without trailing blanks.
    std::string Trimmed() const { return TrimRight(Text()); }

    const std::array<std::uint8_t, N>& Bytes() const { return Bytes_; }
    void SetBytes(std::span<const std::uint8_t, N> bytes) {
        for (std::size_t i = 0; i < N; ++i) Bytes_[i] = bytes[i];
    }

    bool operator==(const FixedText&) const = default;

private:
    std::string_view AsLatin1() const { return {reinterpret_cast<const char*>(Bytes_.data()), N}; }
    std::array<std::uint8_t, N> Bytes_;
};
