#include "tavik/crc/crc32combine.h"

#include <array>
#include <cstddef>

namespace Tavik::CRC {

namespace {

// The reflected polynomial: bit 31 holds the coefficient of x^0, bit 0 that of x^31.
constexpr uint32_t kPolynomial = 0xEDB88320u;
constexpr uint32_t kOne = 1u << 31;

// a(x) b(x) modulo the polynomial, in the reflected form.
constexpr uint32_t Multiply(uint32_t a, uint32_t b)
{
    uint32_t product = 0;
    for (uint32_t bit = kOne; bit != 0; bit >>= 1) {
        if ((a & bit) != 0)
            product ^= b;
        // b times x: the coefficient of x^31 leaves, and x^32 is the polynomial's rest.
        b = (b & 1) != 0 ? (b >> 1) ^ kPolynomial : b >> 1;
    }
    return product;
}

// x^(8 * 2^k) modulo the polynomial for every k a 64-bit length can have: each the
// square of the one before.
constexpr std::array<uint32_t, 64> MakeByteShifts()
{
    std::array<uint32_t, 64> shifts{};
    uint32_t power = kOne >> 1; // x
    for (int i = 0; i < 3; ++i)
        power = Multiply(power, power); // x^2, x^4, x^8
    for (uint32_t& shift : shifts) {
        shift = power;
        power = Multiply(power, power);
    }
    return shifts;
}

constexpr std::array<uint32_t, 64> kByteShifts = MakeByteShifts();

} // namespace

// Running bytes through the register is linear over GF(2): the register after A then B is
// the register after A moved along by |B| bytes (a multiplication by x^(8|B|)) plus what B
// alone gives from a zero register. The initial and final inversions cancel in the sum,
// since B's own CRC starts from the same inverted register.
uint32_t Crc32Combine(uint32_t first, uint32_t second, uint64_t secondLength)
{
    uint32_t shift = kOne;
    for (std::size_t k = 0; secondLength != 0; ++k, secondLength >>= 1) {
        if ((secondLength & 1) != 0)
            shift = Multiply(shift, kByteShifts[k]);
    }
    return Multiply(first, shift) ^ second;
}

} // namespace Tavik::CRC
