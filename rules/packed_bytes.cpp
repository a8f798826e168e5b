/*
 * Writes and reads integers and floats byte by byte, lowest byte first, advancing an offset
 * through a fixed span. A field that would not fit throws out_of_range before any of its bytes is
 * touched.
 */
#include "rules/packed_bytes.h"

#include <bit>

// The float travels as its exact bit pattern, so GetFloat returns the same bits.
void PackedWriter::PutFloat(float value) { PutUnsigned(std::bit_cast<std::uint32_t>(value), 4); }

void PackedWriter::PutUnsigned(std::uint32_t value, std::size_t bytes) {
    // Checked against the bytes left rather than Offset_ + bytes, so the sum cannot wrap.
    if (bytes > Out_.size() - Offset_) throw std::out_of_range("packed record overrun");
    for (std::size_t i = 0; i < bytes; ++i) Out_[Offset_ + i] = static_cast<std::uint8_t>(value >> (8 * i));
    Offset_ += bytes;
}

float PackedReader::GetFloat() { return std::bit_cast<float>(GetUnsigned(4)); }

std::uint32_t PackedReader::GetUnsigned(std::size_t bytes) {
    const auto taken = Take(bytes);
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) value |= static_cast<std::uint32_t>(taken[i]) << (8 * i);
    return value;
}

std::span<const std::uint8_t> PackedReader::Take(std::size_t bytes) {
    if (bytes > In_.size() - Offset_) throw std::out_of_range("packed record overrun");
    const auto taken = In_.subspan(Offset_, bytes);
    Offset_ += bytes;
    return taken;
}
