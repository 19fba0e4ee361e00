#pragma once

#include <cstdint>

#include "orsk/codec/codecformat.h"
#include "orsk/codec/ud1/sectionheader.h"
#include "orsk/codec/ud1/sectionresult.h"

namespace Orsk::Codec {
class CBinStream;
struct SCodecParams;
}

namespace Orsk::Codec::UD1 {

struct SSectionDescriptor;

// The framing of a sample container's sections in one stream: headers in the variant's
// widths (9 bytes for the older container, 12 for the newer), bodies padded with zeros
// to the variant's alignment unit (3 or 4 bytes, absolute), lengths patched when a
// section closes.
//
// Reading finds sections by walking the chain of headers from the first one, so sections
// are found in any order. Every step must move forward and stay inside the stream: a
// chain that points backwards, past the end, or at a header cut short ends the walk as
// "not found" rather than looping or reading outside the stream.
class CSectionFraming {
public:
    CSectionFraming(const SCodecFormat& format, const SCodecParams& params, CBinStream& stream);

    // 0 for a variant outside 1 to 4, whose sections are never read.
    uint32_t HeaderSize() const;

    // Reading.
    // Seeks to 0 and reads the container header section's header there.
    ESectionResult OpenFirst();
    // Reads the header at a position an earlier walk found, for a reader that keeps an
    // index of a file's sections instead of walking the chain again for each of them.
    ESectionResult OpenAt(uint32_t position);
    // Follows the chain from the header last read to the next header, whatever its tag.
    ESectionResult SeekNext();
    // Follows the chain from the header last read to the next header with the tag.
    ESectionResult SeekSection(uint32_t tag);
    // OpenFirst, SeekSection for the descriptor's tag, then its version and, unless any
    // length is allowed, its length.
    ESectionResult Find(const SSectionDescriptor& descriptor);
    // Find for the section whose header an earlier walk found at position: a header there
    // of another kind gives SECTION_NOT_FOUND.
    ESectionResult FindAt(const SSectionDescriptor& descriptor, uint32_t position);
    // Drops bytes up to the next multiple of the alignment unit.
    void SkipToAlignment();
    const SSectionHeader& GetHeader() const { return m_header; }
    // Where the body of the section last opened or read begins.
    uint32_t GetBodyStart() const { return m_bodyStart; }
    // Bytes of the body from the position to the section's end; 0 when outside it.
    uint32_t BytesLeftInSection() const;

    // Writing, at the stream's position, in the newer container's widths for a variant
    // outside 1 to 4 (whose codec writes no sections).
    // Writes the descriptor as the header (a length of any is patched at the close).
    void Open(const SSectionDescriptor& descriptor);
    // The same with the body's length written up front, for a writer that knows it: Close
    // then leaves the header alone when the body came out that long, so that a long section
    // reaches its store front to back.
    void Open(const SSectionDescriptor& descriptor, uint32_t bodyLength);
    // Open with the length of a body of contentBytes once Close has padded it.
    void OpenPadded(const SSectionDescriptor& descriptor, uint64_t contentBytes);
    // Pads the body to the alignment unit and patches the header's length.
    void Close();

    CBinStream& GetStream() const { return m_stream; }

private:
    bool ReadHeaderAt(uint64_t position);
    // The version and length checks of Find on the header just read.
    ESectionResult CheckFound(const SSectionDescriptor& descriptor) const;
    // The variant-1 map header's length is 3 bytes per entry too large.
    bool CorrectOldMapLength(int64_t& length);

    SCodecFormat m_format;
    CBinStream& m_stream;
    uint32_t m_alignUnit;
    uint64_t m_streamLength = 0;
    SSectionHeader m_header;
    // The length last read, after any correction.
    int64_t m_length = -1;
    uint32_t m_bodyStart = 0;
    int64_t m_announced = -1;
};

} // namespace Orsk::Codec::UD1
