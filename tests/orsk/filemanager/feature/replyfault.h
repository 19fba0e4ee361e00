#pragma once

#include <atomic>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/filesession/filemanager.h"
#include "sim/virtualinstrument.h"
#include "sim/virtualusbdevice.h"
#include "tests/support/eventpump.h"

namespace Orsk::FileManager {

// The wait for the instrument's reply ends at once, as when its timer runs out, so that a
// test of a lost or broken reply need not wait the timer's minute (nothing without a real
// client); and whether a frame that failed its checks came while a reply was owed.
struct CReplyWaitTestAccess {
    static void ExpireReplyWait(CFileManager& manager) { manager.m_runner.ExpireReplyWait(); }
    static bool HasBrokenReply(const CFileManager& manager) { return manager.m_runner.HasBrokenReply(); }
};

} // namespace Orsk::FileManager

// What the features' fault matrices share: a fault at one reply of a run, and the reply
// timer run out once it has struck.
namespace Sorvel::Test {

enum EReplyFault {
    FAULT_LOST,     // the reply never comes: the reply timer runs out
    FAULT_LATE,     // the reply comes after the reply timer ran out
    FAULT_DAMAGED,  // the reply arrives with a broken checksum
    FAULT_CUT,      // the reply arrives cut short
};

inline const char* FaultName(EReplyFault fault)
{
    switch (fault) {
    case FAULT_LOST: return "lost";
    case FAULT_LATE: return "late";
    case FAULT_DAMAGED: return "damaged";
    case FAULT_CUT: return "cut";
    }
    return "?";
}

// The file-transfer protocol's slot, for faults at its frames.
constexpr int32_t kFileTransferSlot = 12;

// The nth reply of the code from now is struck with the fault; fired is set when it is.
inline void ArmReplyFault(Sim::CVirtualUSBDevice& device, int32_t reply, int nth, EReplyFault fault,
                          std::atomic<bool>& fired)
{
    device.Access([&](Sim::CVirtualInstrument& instrument) {
        instrument.InjectFaultAt(
            kFileTransferSlot, reply,
            [&fired, fault, &instrument](Sim::Bytes frame) {
                fired = true;
                switch (fault) {
                case FAULT_LOST: return std::vector<Sim::Bytes>{};
                case FAULT_LATE: instrument.HoldReplies(); break;
                case FAULT_DAMAGED: frame.back() ^= 0xFF; break;
                case FAULT_CUT: frame.resize(frame.size() / 2); break;
                }
                return std::vector<Sim::Bytes>{frame};
            },
            nth);
    });
}

// The reply timer runs out once the fault has struck: at once for a reply that never
// comes, after the broken frame for one that came broken. A late reply comes after it.
inline void RunOutTheReplyTimer(Orsk::FileManager::CFileManager& files, Sim::CVirtualUSBDevice& device,
                                EReplyFault fault, const std::atomic<bool>& fired)
{
    ASSERT_TRUE(PumpUntil([&] { return fired.load(); }, 60000)) << "the run never reached the step";
    if (fault == FAULT_DAMAGED || fault == FAULT_CUT) {
        ASSERT_TRUE(PumpUntil([&] { return Orsk::FileManager::CReplyWaitTestAccess::HasBrokenReply(files); }, 10000));
    }
    PumpPending();
    Orsk::FileManager::CReplyWaitTestAccess::ExpireReplyWait(files);
    if (fault == FAULT_LATE)
        device.Access([](Sim::CVirtualInstrument& instrument) { instrument.ReleaseHeld(); });
}

} // namespace Sorvel::Test
