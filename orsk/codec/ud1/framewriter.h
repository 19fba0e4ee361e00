#pragma once

#include <cstdint>

namespace Orsk::Codec {
class CBinStream;
class CProgress;
}

namespace Orsk::Codec::UD1 {

class CCodedChunks;
class CStrokeReader;
struct SStrokePlan;

// The bytes WriteFrames writes for the plan, the terminator included.
uint64_t CodedBytes(const SStrokePlan& plan);

// Writes the planned frames and the terminator, reading the values again from the reader,
// which stands where the plan's first value was read: the residuals are taken afresh frame
// by frame, so no buffer as large as the stroke is held between planning and writing.
// Reports 50 to 100 %.
// Throws CSmpEncode::EXCEPTION_BANDWIDTH_TOO_LOW for a frame wider than 14 bits and
// CSmpEncode::EXCEPTION_CANCELLED when the progress object asks to stop; what was written
// until then is not a stroke and must be dropped by the caller.
// An output in memory takes the frames in place; with pieces above 1, that many threads
// pack them at once into their places in it, each with a copy of the reader; the bytes
// are the same whatever the count.
// When coded is given and the frames go in place at the start of the output, coded is
// opened with their places and hears each chunk as it is packed (it is not ended here).
// Returns the CRC-32 of the bytes written (the true one, see Crc32Combine), taken by the
// threads that packed them.
uint32_t WriteFrames(const SStrokePlan& plan, CStrokeReader& reader, CBinStream& out, CProgress& progress,
                     int32_t pieces = 1, CCodedChunks* coded = nullptr);

} // namespace Orsk::Codec::UD1
