#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "rules/fixed_text.h"

// Packs records field by field, little-endian, one after another with no
// gaps, into a byte range of known size. Running past the range is a fault
// of the record layout, never of the data, and throws std::out_of_range.
class PackedWriter {
public:
    explicit PackedWriter(std::span<std::uint8_t> out) : Out_(out) {}

    void PutInt16(std::int16_t value) { PutUnsigned(static_cast<std::uint16_t>(value), 2); }
    void PutInt32(std::int32_t value) { PutUnsigned(static_cast<std::uint32_t>(value), 4); }
    void PutFloat(float value);
    template <std::size_t N>
    void PutText(const FixedText<N>& text) {
        for (const std::uint8_t byte : text.Bytes()) PutUnsigned(byte, 1);
    }

    std::size_t Offset() const { return Offset_; }

private:
    void PutUnsigned(std::uint32_t value, std::size_t bytes);
    std::span<std::uint8_t> Out_;
    std::size_t Offset_ = 0;
};

// Unpacks what PackedWriter packs.
class PackedReader {
public:
    explicit PackedReader(std::span<const std::uint8_t> in) : In_(in) {}

    std::int16_t GetInt16() { return static_cast<std::int16_t>(GetUnsigned(2)); }
    std::int32_t GetInt32() { return static_cast<std::int32_t>(GetUnsigned(4)); }
    float GetFloat();
    template <std::size_t N>
    void GetText(FixedText<N>& text) {
        text.SetBytes(Take(N).template first<N>());
    }

    std::size_t Offset() const { return Offset_; }

private:
    std::uint32_t GetUnsigned(std::size_t bytes);
    std::span<const std::uint8_t> Take(std::size_t bytes);
    std::span<const std::uint8_t> In_;
    std::size_t Offset_ = 0;
};
