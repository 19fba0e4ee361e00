/*
 * Walks, checks and writes the chain of section headers. When reading, OpenFirst or OpenAt must
 * come first; the header, body start and corrected length they leave behind are what SeekNext,
 * SeekSection and BytesLeftInSection work from. When writing, Open records where the body starts
 * and which length was announced, and Close uses both to pad the body and correct the header. That
 * state covers one section at a time, so a section must be closed before the next is opened.
 */
#include "orsk/codec/ud1/sectionframing.h"

#include "orsk/codec/binstream.h"
#include "orsk/codec/internal/codecparams.h"
#include "orsk/codec/ud1/sectiondescriptor.h"

namespace Orsk::Codec::UD1 {

namespace {

// Tag, version and length take 3 + 2 + 4 bytes in the older container and 4 + 4 + 4 in the newer.
constexpr uint32_t kOlderHeaderSize = 9;
constexpr uint32_t kNewerHeaderSize = 12;
constexpr uint32_t kLengthFieldSize = 4;
// Where the entry count of a variant-1 map body lies, and the bytes per entry that its
// length field counts too many.
constexpr uint32_t kOldMapCountOffset = 783;
constexpr int64_t kOldMapExtraPerEntry = 3;
constexpr uint32_t kOldMapVersion = 8;

} // namespace

// The format is copied, but the stream is held by reference and must outlive the framing.
// Positions are divided by the alignment unit, so bytesPerWord must not be 0.
CSectionFraming::CSectionFraming(const SCodecFormat& format, const SCodecParams& params, CBinStream& stream)
    : m_format(format), m_stream(stream), m_alignUnit(uint32_t(params.bytesPerWord))
{
}

uint32_t CSectionFraming::HeaderSize() const
{
    if (m_format.IsOlderContainer())
        return kOlderHeaderSize;
    return m_format.IsNewerContainer() ? kNewerHeaderSize : 0;
}

bool CSectionFraming::ReadHeaderAt(uint64_t position)
{
    const uint32_t size = HeaderSize();
    // The position has 64 bits, so adding the header size cannot wrap past this check.
    if (size == 0 || position + size > m_streamLength)
        return false;
    m_stream.Seek(uint32_t(position));
    SSectionHeader header;
    if (m_format.IsOlderContainer()) {
        header.tag = m_stream.ReadU24BE();
        header.version = m_stream.ReadU16BE();
    } else {
        header.tag = m_stream.ReadU32BE();
        header.version = m_stream.ReadU32BE();
    }
    header.length = m_stream.ReadU32BE();
    if (m_stream.IsFailed())
        return false;
    m_header = header;
    m_bodyStart = m_stream.Tell();
    m_length = header.length;
    // The correction goes into m_length alone; m_header.length keeps the number stored in the
    // file. A stored length of 1000 with 20 entries becomes 1000 - 3 * 20 = 940.
    if (m_format.variant == 1 && header.tag == MakeTag("map") && header.version == kOldMapVersion)
        return CorrectOldMapLength(m_length);
    return true;
}

bool CSectionFraming::CorrectOldMapLength(int64_t& length)
{
    // The 3 is the width of the entry count, which must lie wholly inside the stream.
    if (uint64_t(m_bodyStart) + kOldMapCountOffset + 3 > m_streamLength)
        return false;
    m_stream.Seek(m_bodyStart + kOldMapCountOffset);
    length -= kOldMapExtraPerEntry * m_stream.ReadU24BE();
    // Goes back so that the caller finds the stream at the body, as after other headers. A corrupt
    // count can make the length negative; SeekNext then ends the walk and BytesLeftInSection gives
    // 0.
    m_stream.Seek(m_bodyStart);
    return !m_stream.IsFailed();
}

ESectionResult CSectionFraming::OpenFirst()
{
    m_streamLength = m_stream.GetLength();
    m_header = SSectionHeader();
    // If no header can be read, the -1 makes a following SeekNext stop at once instead of using an
    // old length.
    m_length = -1;
    return ReadHeaderAt(0) ? SECTION_READ : SECTION_NOT_FOUND;
}

ESectionResult CSectionFraming::OpenAt(uint32_t position)
{
    m_streamLength = m_stream.GetLength();
    m_header = SSectionHeader();
    m_length = -1;
    return ReadHeaderAt(position) ? SECTION_READ : SECTION_NOT_FOUND;
}

ESectionResult CSectionFraming::SeekNext()
{
    // Lengths are taken in 64 bits, so a corrupt one can neither wrap nor lead back.
    const int64_t next = int64_t(m_bodyStart) + m_length;
    // The next position is never before the body's start, so even a length of 0 moves the walk on
    // by a whole header and the walk must end.
    if (m_length < 0 || uint64_t(next) >= m_streamLength || !ReadHeaderAt(uint64_t(next)))
        return SECTION_NOT_FOUND;
    return SECTION_READ;
}

ESectionResult CSectionFraming::SeekSection(uint32_t tag)
{
    // The current header is not tested, so a repeated call goes on to the next section with the
    // same tag.
    while (SeekNext() == SECTION_READ) {
        if (m_header.tag == tag)
            return SECTION_READ;
    }
    return SECTION_NOT_FOUND;
}

ESectionResult CSectionFraming::Find(const SSectionDescriptor& descriptor)
{
    ESectionResult result = OpenFirst();
    if (result == SECTION_READ)
        result = SeekSection(descriptor.tag);
    if (result != SECTION_READ)
        return result;
    // The first section with the tag decides: if its version or length is wrong, the walk does not
    // look for another one.
    return CheckFound(descriptor);
}

ESectionResult CSectionFraming::FindAt(const SSectionDescriptor& descriptor, uint32_t position)
{
    if (OpenAt(position) != SECTION_READ || m_header.tag != descriptor.tag)
        return SECTION_NOT_FOUND;
    return CheckFound(descriptor);
}

ESectionResult CSectionFraming::CheckFound(const SSectionDescriptor& descriptor) const
{
    if (m_header.version != descriptor.version)
        return SECTION_VERSION_MISMATCH;
    if (descriptor.expectedLength != -1 && m_header.length != uint32_t(descriptor.expectedLength))
        return SECTION_LENGTH_MISMATCH;
    return SECTION_READ;
}

void CSectionFraming::SkipToAlignment()
{
    // Alignment counts from the start of the stream, not of the body: at position 10 with unit 4,
    // two bytes are dropped. The failure test ends the loop when the stream runs out first.
    while (m_stream.Tell() % m_alignUnit != 0 && !m_stream.IsFailed())
        m_stream.ReadU8();
}

uint32_t CSectionFraming::BytesLeftInSection() const
{
    const uint64_t position = m_stream.Tell();
    const int64_t end = int64_t(m_bodyStart) + m_length;
    if (position < m_bodyStart || int64_t(position) >= end)
        return 0;
    return uint32_t(end - int64_t(position));
}

void CSectionFraming::Open(const SSectionDescriptor& descriptor)
{
    Open(descriptor, uint32_t(descriptor.expectedLength));
    // Must follow the call, which sets m_announced itself. No real length equals -1, so Close will
    // always patch the header.
    m_announced = -1;
}

void CSectionFraming::Open(const SSectionDescriptor& descriptor, uint32_t bodyLength)
{
    if (m_format.IsOlderContainer()) {
        m_stream.WriteU24BE(descriptor.tag);
        m_stream.WriteU16BE(descriptor.version);
    } else {
        m_stream.WriteU32BE(descriptor.tag);
        m_stream.WriteU32BE(descriptor.version);
    }
    m_stream.WriteU32BE(bodyLength);
    m_bodyStart = m_stream.Tell();
    m_announced = bodyLength;
}

void CSectionFraming::OpenPadded(const SSectionDescriptor& descriptor, uint64_t contentBytes)
{
    // Rounds the absolute end, not the content size. At position 20 with a 12-byte header, unit 4
    // and 10 content bytes, the body runs from 32 to 42, is padded to 44, and the header gets 12.
    const uint64_t bodyStart = uint64_t(m_stream.Tell()) + HeaderSize();
    const uint64_t bodyEnd = bodyStart + contentBytes;
    Open(descriptor, uint32_t((bodyEnd + m_alignUnit - 1) / m_alignUnit * m_alignUnit - bodyStart));
}

void CSectionFraming::Close()
{
    // Padding comes before measuring because the stored length includes it.
    while (m_stream.Tell() % m_alignUnit != 0)
        m_stream.WriteU8(0);
    const uint32_t end = m_stream.Tell();
    if (m_announced == int64_t(end - m_bodyStart))
        return;
    // The length is the last header field in both widths, so it lies 4 bytes before the body. The
    // final seek returns to the end, where the next section starts.
    m_stream.Seek(m_bodyStart - kLengthFieldSize);
    m_stream.WriteU32BE(end - m_bodyStart);
    m_stream.Seek(end);
}

} // namespace Orsk::Codec::UD1
