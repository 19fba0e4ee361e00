#pragma once

#include <cstddef>
#include <cstdint>

// CRC-16/CCITT-FALSE: polynomial 0x1021, not reflected, initial 0xFFFF, no final XOR.
// The state is a plain 16-bit value held by the caller.
namespace Tavik::CRC {

// The ways the CRC-16 can be computed here; every one gives the same CRC.
enum ECrc16Method {
    CRC16_TABLES = 0,     // through tables, eight bytes at a time: any processor
    CRC16_CARRYLESS = 1,  // 64 bytes at a time by carry-less products (PCLMULQDQ)
};

// Whether this processor can compute the CRC that way.
bool Crc16Runs(ECrc16Method method);

uint16_t Crc16(uint16_t& state, const uint8_t* data, size_t n);
void Crc16Reset(uint16_t& state);
// Takes the bytes the fastest way this processor has, or the given one, which must run here.
void Crc16Update(uint16_t& state, const uint8_t* data, size_t n);
void Crc16Update(ECrc16Method method, uint16_t& state, const uint8_t* data, size_t n);
inline uint16_t Crc16Value(uint16_t state) { return state; }

} // namespace Tavik::CRC
