#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "sim/bytes.h"
#include "sim/instrumentprofile.h"

namespace Sim {

class CCtrlServer;
class CInstrumentPort;

// An instrument that exists only in memory. It takes the computer's frames, checks them as
// strictly as the wire demands (a frame that fails is dropped, as a real instrument does)
// and answers through the same message classes the application uses. Tests can make it
// misbehave on purpose, and can read the log of every frame in both directions.
class CVirtualInstrument {
public:
    using COutput = std::function<void(const Bytes&)>;
    // Turns one outgoing frame into what actually leaves the instrument: none, one or more.
    using CFault = std::function<std::vector<Bytes>(Bytes)>;

    enum EDirection { FROM_COMPUTER, TO_COMPUTER };
    struct SLogEntry {
        EDirection direction;
        Bytes frame;
        int32_t receiveResult;  // for frames from the computer: the port's check result
    };

    explicit CVirtualInstrument(SInstrumentProfile profile = SInstrumentProfile::Generic());
    ~CVirtualInstrument();

    const SInstrumentProfile& Profile() const { return m_profile; }
    // Where the instrument's frames go (the link to the computer).
    void SetOutput(COutput output) { m_output = std::move(output); }
    // A frame from the computer.
    void Receive(const Bytes& frame);
    const std::vector<SLogEntry>& Log() const { return m_log; }
    void ClearLog() { m_log.clear(); }

    // Faults apply, one each, to the instrument's next outgoing frames in order.
    void InjectFault(CFault fault) { m_faults.push_back(std::move(fault)); }
    void DropNextReply();
    void CorruptNextReplyCrc();
    void TruncateNextReply(size_t length);
    void AppendToNextReply(const Bytes& trailing);
    void DuplicateNextReply();
    // While held, outgoing frames wait for ReleaseHeld: a late reply on demand.
    void HoldReplies();
    void ReleaseHeld();
    // A frame the computer did not ask for, sent as it is.
    void SendRaw(const Bytes& frame);

private:
    void Emit(Bytes frame);

    SInstrumentProfile m_profile;
    std::unique_ptr<CInstrumentPort> m_port;
    std::unique_ptr<CCtrlServer> m_ctrl;
    COutput m_output;
    std::vector<SLogEntry> m_log;
    std::deque<CFault> m_faults;
    bool m_holding = false;
    std::vector<Bytes> m_held;
};

} // namespace Sim
