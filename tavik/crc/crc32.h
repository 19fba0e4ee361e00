#pragma once

#include <cstddef>
#include <cstdint>

namespace Tavik::CRC {

class CCRC32 {
public:
    virtual ~CCRC32() = default;
};

// The reflected CRC-32 of zlib and Ethernet. A CRC of 0xFFFFFFFF is never reported:
// GetValue gives 0 in its place, as the stored files expect.
class CCRC32X : public CCRC32 {
public:
    void Update(const uint8_t* data, size_t n);
    // Takes length bytes checked elsewhere, whose own CRC (the true one, see Crc32Combine)
    // is crc, as Update would take the bytes themselves.
    void Append(uint32_t crc, uint64_t length);
    uint32_t GetValue() const;
    // The CRC as it is, all ones included: what Append and Crc32Combine take.
    uint32_t GetCRC() const { return ~m_state; }

private:
    uint32_t m_state = 0xFFFFFFFF;
};

} // namespace Tavik::CRC
