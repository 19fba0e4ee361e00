#include "orsk/codec/util/internal/decodememorybound.h"

#include <algorithm>

namespace Orsk::Codec::Util {

namespace {

// What the run may hold beyond its values, as a share of them: the goal is a tenth, of which
// the finished run itself keeps some (the decoder's code touched for the first time, the
// last huge page of values partly filled, the bookkeeping of its samples). A share of 0.04
// held files of 16 and 48 samples to the same peaks on four threads, a few per cent slower.
constexpr double kBeyondValues = 0.06;
// The values of a byte of the file until a unit has been decoded: 16-bit values coded at
// about eight bits, counted low, so that a first guess gives less room than there is.
constexpr double kFirstValuesPerByte = 1.5;

} // namespace

CDecodeMemoryBound::CDecodeMemoryBound(uint64_t payloadBytes, uint64_t floorBytes, THeldBeyond heldBeyond)
    : m_payloadBytes(payloadBytes), m_floorBytes(floorBytes), m_heldBeyond(std::move(heldBeyond)),
      m_notStarted(payloadBytes)
{
}

double CDecodeMemoryBound::ValuesPerByte() const
{
    return m_decodedBytes > 0 ? double(m_decodedValueBytes) / double(m_decodedBytes) : kFirstValuesPerByte;
}

bool CDecodeMemoryBound::MayStart(const SStrokeExtent& unit) const
{
    const std::lock_guard lock(m_mutex);
    return MayStartLocked(unit);
}

bool CDecodeMemoryBound::MayStartLocked(const SStrokeExtent& unit) const
{
    if (m_underWay.empty())
        return true;
    const double valuesPerByte = ValuesPerByte();
    const double needed = valuesPerByte * double(m_bytesUnderWay + unit.bytes);
    if (needed <= double(m_floorBytes))
        return true;
    std::vector<SStrokeExtent> going = m_underWay;
    going.push_back(unit);
    const double values = double(m_decodedValueBytes) + valuesPerByte * double(m_payloadBytes - m_decodedBytes);
    const double held = double(m_decodedValueBytes) + needed + double(m_heldBeyond(going));
    return held <= (1.0 + kBeyondValues) * values;
}

CDecodeMemoryBound::EStart CDecodeMemoryBound::Enter(const SStrokeExtent& unit)
{
    std::unique_lock lock(m_mutex);
    // The units start in the order they came: one overtaken would keep the pages it shares
    // with its neighbours until it has run at last.
    const uint64_t ticket = m_nextTicket++;
    m_waiting.push_back(ticket);
    m_changed.wait(lock, [&] { return m_waiting.front() == ticket && MayStartLocked(unit); });
    m_waiting.pop_front();
    m_notStarted -= std::min<uint64_t>(m_notStarted, unit.bytes);
    const bool alone = m_underWay.empty() && m_notStarted == 0;
    m_underWay.push_back(unit);
    m_bytesUnderWay += unit.bytes;
    lock.unlock();
    // The next in line may start beside it.
    m_changed.notify_all();
    return alone ? START_ALONE : START_BESIDE_OTHERS;
}

void CDecodeMemoryBound::Leave(const SStrokeExtent& unit, uint64_t valueBytes)
{
    {
        const std::lock_guard lock(m_mutex);
        if (const auto found = std::find(m_underWay.begin(), m_underWay.end(), unit); found != m_underWay.end()) {
            m_underWay.erase(found);
            m_bytesUnderWay -= std::min<uint64_t>(m_bytesUnderWay, unit.bytes);
        }
        if (valueBytes > 0) {
            m_decodedBytes = std::min(m_payloadBytes, m_decodedBytes + unit.bytes);
            m_decodedValueBytes += valueBytes;
        }
    }
    m_changed.notify_all();
}

void CDecodeMemoryBound::PagesReleased()
{
    // A unit that found the pages held before they went is waiting by the time the lock is
    // free, and hears of them.
    { const std::lock_guard lock(m_mutex); }
    m_changed.notify_all();
}

} // namespace Orsk::Codec::Util
