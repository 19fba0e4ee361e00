#pragma once

#include <cstdint>

#include "orsk/codec/ud1/sectiondescriptor.h"
#include "orsk/codec/ud1/sectionresult.h"

namespace Orsk::Codec {
class CBinStream;
struct SCodecFormat;
}

namespace Orsk::Codec::UD1 {

class CSectionFraming;

// Helpers shared by the section bodies. Counts and lengths stored in a file are checked
// against BodyBytesLeft before anything is read or allocated for them, so that a corrupt
// count fails at once instead of reading on into the next sections.

// Finds the section of the kind that the format reads, with the descriptor's version and
// length checks; SECTION_VARIANT_NOT_HANDLED for a format without such a section. After
// a find the stream is at the body.
ESectionResult FindSection(ESectionKind kind, const SCodecFormat& format, CSectionFraming& framing);
// The same for a section whose header an earlier walk found at headerAt.
ESectionResult FindSectionAt(ESectionKind kind, const SCodecFormat& format, CSectionFraming& framing,
                             uint32_t headerAt);

// Bytes the body may still read from the stream's position: inside the section found
// last and inside the stream (the last section of a cut file claims more than is left).
uint32_t BodyBytesLeft(CSectionFraming& framing);

// Ends a body read: a read that ran out of the stream gives SECTION_LENGTH_MISMATCH;
// otherwise the padding is skipped and the body counts as read.
ESectionResult FinishBody(CSectionFraming& framing);

void WriteZeros(CBinStream& out, uint64_t count);

} // namespace Orsk::Codec::UD1
