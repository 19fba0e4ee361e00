#pragma once

#include <cstddef>
#include <cstdint>

namespace Orsk::Stream {

class IInput;

// Reads exactly n bytes at offset and puts the stream back where it was. False when
// the bytes are not all there or a seek fails; the stream's position is then unknown.
bool ReadAt(IInput& stream, int64_t offset, void* buffer, size_t n);

} // namespace Orsk::Stream
