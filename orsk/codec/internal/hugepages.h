#pragma once

#include <cstddef>

namespace Orsk::Codec {

// Large blocks are worth backing with huge pages: on a machine where the first touch of a
// fresh page is dear (a virtual machine above all), filling a decoded sample costs more in
// page faults than in decoding. Blocks below this are left to the ordinary pages.
constexpr size_t kHugePageAdviceBytes = size_t(4) << 20;

// Asks the kernel to back the huge-page-aligned part of bytes at data with huge pages. Only
// advice: where the kernel has none or refuses, the block stays as it was.
void AdviseHugePages(void* data, size_t bytes);

} // namespace Orsk::Codec
