#pragma once

#include <cstddef>
#include <cstdint>

// CRC-16/CCITT-FALSE: polynomial 0x1021, not reflected, initial 0xFFFF, no final XOR.
// The state is a plain 16-bit value held by the caller.
namespace Tavik::CRC {

uint16_t Crc16(uint16_t& state, const uint8_t* data, size_t n);
void Crc16Reset(uint16_t& state);
void Crc16Update(uint16_t& state, const uint8_t* data, size_t n);
inline uint16_t Crc16Value(uint16_t state) { return state; }

} // namespace Tavik::CRC
