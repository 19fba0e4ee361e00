#pragma once

#include <cstddef>
#include <cstdint>

// The records of a zip archive that its reader and its writer both know.
namespace Orsk::Zip {

// Entries are read and written through buffers of this size.
inline constexpr std::size_t kBlockSize = 64 * 1024;
inline constexpr std::uint32_t kLocalHeader = 0x04034B50;
inline constexpr std::uint32_t kCentralHeader = 0x02014B50;
inline constexpr std::uint32_t kEndOfDirectory = 0x06054B50;
inline constexpr std::uint32_t kZip64End = 0x06064B50;
inline constexpr std::uint32_t kZip64Locator = 0x07064B50;
inline constexpr std::size_t kLocalHeaderSize = 30;
inline constexpr std::uint16_t kZip64ExtraId = 0x0001;

} // namespace Orsk::Zip
