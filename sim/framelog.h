#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <utility>

#include "sim/bytes.h"

namespace Sim {

// The frames the virtual instrument exchanged. The log is off until a test that reads it
// turns it on; then it holds the last kCapacity frames in both directions, oldest first, so
// that a long exchange keeps no more than those. The count of the frames from the computer
// by protocol slot and message code is kept always, however long ago they came.
class CFrameLog {
public:
    enum EDirection { FROM_COMPUTER, TO_COMPUTER };
    struct SEntry {
        EDirection direction;
        Bytes frame;
        int32_t receiveResult;  // for frames from the computer: the port's check result
    };

    static constexpr size_t kCapacity = 256;

    void Enable() { m_logging = true; }
    const std::deque<SEntry>& Entries() const { return m_log; }
    void Clear();

    // Logs the frame when the log is on: its number among every frame logged so far.
    std::optional<uint64_t> Add(EDirection direction, const Bytes& frame);
    // Sets the receive result of a logged frame that is still in the log.
    void SetResult(std::optional<uint64_t> number, int32_t result);
    void Count(int32_t protocol, int32_t code) { ++m_received[{protocol, code}]; }
    uint64_t Received(int32_t protocol, int32_t code) const;

private:
    bool m_logging = false;
    std::deque<SEntry> m_log;
    uint64_t m_dropped = 0;  // the entries that have left the front of the log
    std::map<std::pair<int32_t, int32_t>, uint64_t> m_received;  // by protocol slot and code
};

} // namespace Sim
