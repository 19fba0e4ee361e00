#include "orsk/codec/util/internal/decodememorybound.h"

#include <algorithm>

namespace Orsk::Codec::Util {

namespace {

// What the run may hold beyond its values, as a share of them: the goal is a tenth, of which
// the finished run itself keeps some (its bookkeeping, the last pages of its regions).
constexpr double kBeyondValues = 0.03;
// The values of a byte of the file until a unit has been decoded: 16-bit values coded at
// about eight bits, counted low, so that a first guess gives less room than there is.
constexpr double kFirstValuesPerByte = 1.5;
// A unit holds at most its values and its bytes beyond what the finished run keeps: values
// of about twice its bytes.
constexpr uint64_t kSlackPerByte = 3;

} // namespace

CDecodeMemoryBound::CDecodeMemoryBound(uint64_t payloadBytes, uint64_t slackBytes, uint64_t floorBytes)
    : m_payloadBytes(payloadBytes), m_slackBytes(slackBytes), m_floorBytes(floorBytes), m_notStarted(payloadBytes)
{
}

uint64_t CDecodeMemoryBound::SlackOf(uint64_t payloadBytes) const
{
    return std::min(m_slackBytes, payloadBytes * kSlackPerByte);
}

bool CDecodeMemoryBound::MayStart(uint64_t payloadBytes) const
{
    const std::lock_guard lock(m_mutex);
    return MayStartLocked(payloadBytes);
}

bool CDecodeMemoryBound::MayStartLocked(uint64_t payloadBytes) const
{
    if (m_underWay == 0)
        return true;
    const double valuesPerByte =
        m_decodedBytes > 0 ? double(m_decodedValueBytes) / double(m_decodedBytes) : kFirstValuesPerByte;
    const double values = double(m_decodedValueBytes) + valuesPerByte * double(m_payloadBytes - m_decodedBytes);
    const double notStartedAfter = double(m_notStarted - std::min(m_notStarted, payloadBytes));
    const double room = std::max(double(m_floorBytes), kBeyondValues * values +
                                                           std::max(0.0, valuesPerByte - 1.0) * notStartedAfter);
    return double(m_slackUnderWay + SlackOf(payloadBytes)) <= room;
}

void CDecodeMemoryBound::Enter(uint64_t payloadBytes)
{
    std::unique_lock lock(m_mutex);
    m_left.wait(lock, [&] { return MayStartLocked(payloadBytes); });
    m_notStarted -= std::min(m_notStarted, payloadBytes);
    m_slackUnderWay += SlackOf(payloadBytes);
    ++m_underWay;
}

void CDecodeMemoryBound::Leave(uint64_t payloadBytes, uint64_t valueBytes)
{
    {
        const std::lock_guard lock(m_mutex);
        --m_underWay;
        m_slackUnderWay -= std::min(m_slackUnderWay, SlackOf(payloadBytes));
        if (valueBytes > 0) {
            m_decodedBytes = std::min(m_payloadBytes, m_decodedBytes + payloadBytes);
            m_decodedValueBytes += valueBytes;
        }
    }
    m_left.notify_all();
}

} // namespace Orsk::Codec::Util
