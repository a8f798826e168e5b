#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Text on disk and on the wire is one byte a character (Latin-1); text in
// memory and on screen is UTF-8. A character outside Latin-1 becomes '?'.
std::string Latin1ToUtf8(std::string_view latin1);
std::string Utf8ToLatin1(std::string_view utf8);

// Right-trims blanks (and the NULs an unwritten field may hold).
std::string TrimRight(std::string_view text);

// A text field of exactly N characters, held as the N Latin-1 bytes it has on
// disk: assigning cuts to N characters and fills up with blanks, so a field
// can never hold more than it packs into. A new field is all blanks.
template <std::size_t N>
class FixedText {
public:
    static constexpr std::size_t Length = N;

    FixedText() { Bytes_.fill(' '); }
    explicit FixedText(std::string_view utf8) { Assign(utf8); }
    FixedText& operator=(std::string_view utf8) {
        Assign(utf8);
        return *this;
    }

    void Assign(std::string_view utf8) {
        const std::string latin1 = Utf8ToLatin1(utf8);
        Bytes_.fill(' ');
        for (std::size_t i = 0; i < N && i < latin1.size(); ++i) Bytes_[i] = static_cast<std::uint8_t>(latin1[i]);
    }

    // The whole field, blanks included, as UTF-8.
    std::string Text() const { return Latin1ToUtf8(AsLatin1()); }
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
