#pragma once

namespace Orsk::Codec {
class CBinStream;
class CProgress;
}

namespace Orsk::Codec::UD1 {

class CStrokeReader;
struct SStrokePlan;

// Writes the planned frames and the terminator, reading the values from the reader's
// current position (where planning started). Reports 50 to 100 %.
// Throws CSmpEncode::EXCEPTION_BANDWIDTH_TOO_LOW for a frame wider than 14 bits and
// CSmpEncode::EXCEPTION_CANCELLED when the progress object asks to stop; what was written
// until then is not a stroke and must be dropped by the caller.
void WriteFrames(const SStrokePlan& plan, CStrokeReader& reader, CBinStream& out, CProgress& progress);

} // namespace Orsk::Codec::UD1
