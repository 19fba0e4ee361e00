#include "orsk/codec/ud1/strokereader.h"

#include <algorithm>

#include "orsk/codec/smpencode.h"
#include "orsk/codec/smpstream.h"
#include "orsk/codec/ud1/predictor.h"

namespace Orsk::Codec::UD1 {

namespace {

constexpr int32_t kScaleByResolution = 0;
constexpr int32_t kScaleByPeak = 2;

int32_t Shifted(int32_t value, int32_t shift)
{
    if (shift >= 32)
        return 0;
    if (shift >= 0)
        return int32_t(uint32_t(value) << shift);
    return value >> std::min(-shift, 31);
}

} // namespace

CStrokeReader::CStrokeReader(const CSmpStream& source, int32_t targetBits, int32_t scaleMode)
    : m_source(source), m_header(source.GetHeader()), m_targetBits(targetBits), m_scaleMode(scaleMode),
      m_resolution(targetBits)
{
    if (uint64_t(std::max(m_header.end, 0)) <= source.GetSize())
        m_values = source.GetValues();
    ComputeShift();
}

bool CStrokeReader::SetBits(int32_t n)
{
    if (n >= m_header.bits || n == m_resolution)
        return false;
    m_resolution = n;
    ComputeShift();
    m_fill = m_read = 0;
    return true;
}

void CStrokeReader::ComputeShift()
{
    m_shift = 0;
    if (m_scaleMode == kScaleByResolution) {
        m_shift = std::min(0, m_resolution - m_header.bits);
    } else if (m_scaleMode == kScaleByPeak) {
        const int32_t peakBits = SignedBits(m_header.peak);
        if (peakBits > m_resolution)
            m_shift = m_resolution - peakBits;
    }
}

uint32_t CStrokeReader::Wrap(uint64_t position) const
{
    const uint64_t end = uint64_t(std::max(m_header.end, 0));
    const uint64_t loop = uint64_t(std::max(m_header.loopStart, 0));
    if (position < end || end <= loop)
        return uint32_t(std::min<uint64_t>(position, UINT32_MAX));
    return uint32_t(loop + (position - loop) % (end - loop));
}

void CStrokeReader::Seek(uint32_t position)
{
    m_bufferStart = position;
    m_fill = m_read = 0;
}

const int32_t* CStrokeReader::ReadValues(uint32_t n)
{
    // Values that need no shift and lie in one run of the source, before its end or inside
    // its loop, are read where they are instead of being copied.
    if (m_values != nullptr && m_shift == 0 && m_read == m_fill) {
        const uint64_t position = m_bufferStart + m_read;
        const uint32_t first = Wrap(position);
        if (uint64_t(first) + n <= uint64_t(std::max(m_header.end, 0))) {
            m_bufferStart = position + n;
            m_read = m_fill = 0;
            return m_values + first;
        }
    }
    if (m_read + n > m_fill)
        Refill(n);
    const int32_t* values = m_buffer.data() + m_read;
    m_read += n;
    return values;
}

void CStrokeReader::Refill(uint32_t n)
{
    m_bufferStart += m_read;
    m_read = 0;
    m_fill = 0;
    // Made on first need: a stroke read where its values lie never needs it, and a worker's
    // first stroke would pay fresh pages for it.
    if (m_buffer.size() < std::max(n, kBufferValues))
        m_buffer.resize(std::max(n, kBufferValues));
    const uint32_t want = uint32_t(m_buffer.size());
    const uint32_t end = uint32_t(std::max(m_header.end, 0));
    while (m_fill < want) {
        const uint32_t position = Wrap(m_bufferStart + m_fill);
        int32_t* dst = m_buffer.data() + m_fill;
        if (position >= end) {
            // Past the end of a source without a loop body: silence.
            std::fill(dst, m_buffer.data() + want, 0);
            m_fill = want;
            break;
        }
        const uint32_t copied = m_source.ReadAt(dst, std::min(want - m_fill, end - position), position);
        if (copied == 0)
            throw CSmpEncode::EXCEPTION_INVALID_LOOP; // the source holds fewer values than its header says
        if (m_shift != 0) {
            for (uint32_t i = 0; i < copied; ++i)
                dst[i] = Shifted(dst[i], m_shift);
        }
        m_fill += copied;
    }
}

int32_t CStrokeReader::ScaledLevel(const SSmpHeader& header, int32_t targetBits)
{
    return Shifted(header.level, targetBits - header.bits);
}

} // namespace Orsk::Codec::UD1
