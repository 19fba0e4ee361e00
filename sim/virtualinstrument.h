#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

#include "sim/bytes.h"
#include "sim/framelog.h"
#include "sim/instrumentprofile.h"

namespace Sim {

class CContentStore;
class CCtrlServer;
class CDisplayServer;
class CFileServer;
class CInstrCtrlServer;
class CInstrumentContent;
class CInstrumentPort;
class CMIDIXServer;

// An instrument that exists only in memory. It takes the computer's frames, checks them as
// strictly as the wire demands (a frame that fails the frame checks is dropped, as a real
// instrument does; a request that breaks the protocol is answered with the instrument's
// status for it) and answers through the same message classes the application uses. It
// serves the protocols its profile lists. Tests can make it misbehave on purpose, change
// its content as if from its front panel, read the protocol violations it saw and, once
// they turn it on, the log of the last frames in both directions.
//
// Not thread-safe: one thread at a time calls it (the event loop, or the virtual USB
// device under its lock).
class CVirtualInstrument {
public:
    // Takes the frame; a link that is done with its bytes may give the buffer back
    // (Recycle).
    using COutput = std::function<void(Bytes&&)>;
    // Turns one outgoing frame into what actually leaves the instrument: none, one or more.
    using CFault = std::function<std::vector<Bytes>(Bytes)>;

    using EDirection = CFrameLog::EDirection;
    using enum CFrameLog::EDirection;
    using SLogEntry = CFrameLog::SEntry;

    explicit CVirtualInstrument(SInstrumentProfile profile = SInstrumentProfile::Generic());
    ~CVirtualInstrument();

    // The profile it was made from; its partitions and their files are Content() now.
    const SInstrumentProfile& Profile() const { return m_profile; }
    // Where the instrument's frames go (the link to the computer).
    void SetOutput(COutput output) { m_output = std::move(output); }
    // A frame from the computer.
    void Receive(const Bytes& frame);
    // The frame log is off until a test that reads it turns it on (CFrameLog).
    void EnableLog() { m_frameLog.Enable(); }
    const std::deque<SLogEntry>& Log() const { return m_frameLog.Entries(); }
    void ClearLog() { m_frameLog.Clear(); }
    // How many frames of the protocol slot and message code the instrument has received,
    // however long ago: what a test counts when the log has long moved on.
    uint64_t Received(int32_t protocol, int32_t code) const { return m_frameLog.Received(protocol, code); }
    // What the computer did that the protocols do not allow, in words, in order.
    const std::vector<std::string>& Violations() const { return m_violations; }

    // Keeps the content in the folder from now on: what the folder holds replaces the
    // profile's content (a new folder takes the profile's), and every change is written to
    // it. An empty text on success; otherwise the reason, with the folder left as it was
    // and nothing persisted.
    std::string PersistTo(const wxString& folder);

    CInstrumentContent& Content() { return *m_content; }
    // The protocol servers; null for a protocol the profile does not list.
    CFileServer* FileServer() { return m_files.get(); }
    CDisplayServer* Display() { return m_display.get(); }
    CInstrCtrlServer* InstrCtrl() { return m_instrCtrl.get(); }
    CMIDIXServer* MIDIX() { return m_midix.get(); }

    // Changes made on the instrument itself; they raise change notices where enabled.
    void FrontPanelAdd(int32_t partition, const SFileKey& key, const SStoredFile& file);
    void FrontPanelDelete(int32_t partition, const SFileKey& key);
    void FrontPanelRename(int32_t partition, const SFileKey& key, const std::string& name);
    void FrontPanelRenameBank(int32_t partition, int32_t bank, const std::string& name);

    // Faults apply, one each, to the instrument's next outgoing frames in order.
    void InjectFault(CFault fault) { m_faults.push_back(std::move(fault)); }
    // The fault applies to the nth outgoing frame from now of the protocol slot and message
    // code; the frames before it pass as they are. For a fault at one step of a longer
    // exchange.
    void InjectFaultAt(int32_t protocol, int32_t code, CFault fault, int nth = 1);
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
    // A buffer of a frame the link has passed on, for the instrument's next frames: a long
    // exchange then allocates nothing per frame.
    void Recycle(Bytes&& frame);

    // Another program holds the instrument: opening it is refused while set. The link (the
    // loopback port, the virtual USB device) reads it when the computer opens.
    void SetBusy(bool busy) { m_busy = busy; }
    bool IsBusy() const { return m_busy; }
    // The link to the computer went down (its cable was pulled). What the computer's session
    // left open ends with it, as a real instrument ends it when its USB link goes: the open
    // file as it is, the open partition, the display period. An instrument too old for the
    // file-transfer reset could not be used again otherwise.
    void LinkLost();
    // How the instrument pulls its own cable: the link installs it.
    void SetUnplugHandler(std::function<void()> unplug) { m_unplug = std::move(unplug); }
    // The nth frame from now of the protocol slot and message code (any code when -1) is
    // not taken: the cable is pulled instead. A write or read block is such a frame.
    void UnplugAtFrame(int32_t protocol, int32_t code, int nth = 1);

private:
    void Emit(Bytes frame);
    // Logs the frame and passes it to the link.
    void Send(Bytes&& frame);
    // Whether the frame is the one an unplug fault waits for.
    bool UnplugsAt(const Bytes& frame);
    void CheckSlot(const Bytes& frame);

    SInstrumentProfile m_profile;
    std::vector<std::string> m_violations;
    std::unique_ptr<CInstrumentContent> m_content;
    std::unique_ptr<CContentStore> m_store;
    std::unique_ptr<CInstrumentPort> m_port;
    std::unique_ptr<CCtrlServer> m_ctrl;
    std::unique_ptr<CFileServer> m_files;
    std::unique_ptr<CDisplayServer> m_display;
    std::unique_ptr<CInstrCtrlServer> m_instrCtrl;
    std::unique_ptr<CMIDIXServer> m_midix;
    COutput m_output;
    CFrameLog m_frameLog;
    std::deque<CFault> m_faults;
    bool m_holding = false;
    std::vector<Bytes> m_held;
    std::vector<Bytes> m_spare;
    bool m_busy = false;
    std::function<void()> m_unplug;
    struct SUnplugAt {
        int32_t protocol;
        int32_t code;
        int remaining;
    };
    std::vector<SUnplugAt> m_unplugAt;
    struct SFaultAt {
        int32_t protocol;
        int32_t code;
        int remaining;
        CFault fault;
    };
    std::vector<SFaultAt> m_faultsAt;
};

} // namespace Sim
