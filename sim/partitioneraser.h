#pragma once

#include <cstdint>
#include <optional>

namespace Sim {

class CInstrumentContent;

// The erase an instrument runs in the background after a clean of deleted space or a
// format of a whole partition: one at a time, a step per status poll, so that a test sees
// its progress. Deleted space goes first; what is not erased when it is cancelled stays
// deleted space, to be cleaned later.
class CPartitionEraser {
public:
    // An erase's progress as its status reply gives it.
    struct SProgress {
        uint32_t total = 0;
        uint32_t done = 0;
        bool busy = false;
    };

    explicit CPartitionEraser(CInstrumentContent& content) : m_content(content) {}

    // Test controls.
    // Blocks an erase advances per status poll; 0: a quarter of the erase at a time.
    void SetStep(uint32_t blocks) { m_step = blocks; }
    // The next clean erases this many deleted blocks more than asked (as far as there are),
    // and says so in its last status: as an instrument does that erases whole sectors.
    void EraseMoreNextTime(uint32_t blocks) { m_surplus = blocks; }

    bool IsRunning() const { return m_erase.has_value(); }
    // Starts erasing this many of the partition's deleted blocks; there are as many.
    void StartClean(int32_t partition, uint32_t blocks);
    // Removes every file of the partition at once and starts erasing all of it: the space
    // comes back as it is erased.
    void StartFormat(int32_t partition);
    // Advances the running erase by a step: the progress of the running erase, else of the
    // last one that ended.
    SProgress Poll();
    // Ends the running erase where it is, as the last one; false when none runs.
    bool Cancel();
    // Forgets the running erase, as a reset of the session does.
    void Abandon() { m_erase.reset(); }

private:
    struct SErase {
        int32_t partition = -1;
        uint32_t total = 0;
        uint32_t done = 0;
        uint32_t deletedAtStart = 0;
        uint32_t extra = 0;  // erased beyond the total asked
    };

    void Advance();

    CInstrumentContent& m_content;
    std::optional<SErase> m_erase;
    SErase m_last;
    uint32_t m_step = 0;
    uint32_t m_surplus = 0;
};

} // namespace Sim
