/*
 * Plays the instrument's end of the link. A frame from the computer enters at Receive, which logs
 * it, tests it for an unplug and its size, and hands it to the port that the protocol servers
 * share. What the port puts out goes through Emit, which applies the faults a test asked for, and
 * then into the held list or through Send to m_output. Front panel calls change the content
 * directly, and m_violations gathers what went against the instrument's rules along the way.
 */
#include "sim/virtualinstrument.h"

#include <span>

#include "sim/contentstore.h"
#include "sim/ctrlserver.h"
#include "sim/displayserver.h"
#include "sim/fileserver.h"
#include "sim/instrctrlserver.h"
#include "sim/instrumentcontent.h"
#include "sim/instrumentport.h"
#include "sim/midixserver.h"
#include "tavik/port/porterror.h"

namespace Sim {

namespace {

// The protocol slot and message code of a frame that has a whole header.
bool ReadHeader(const Bytes& frame, int32_t& protocol, int32_t& code)
{
    // A shorter frame leaves both outputs as they were, so callers use them only after true.
    if (frame.size() < Tavik::Port::CPortUSBBase::kHeaderSize)
        return false;
    // Reads four bytes, most significant first: 00 00 01 02 gives 258. Each byte is widened before
    // its shift so that a high first byte does not run into the sign of an int.
    auto u32 = [&](size_t at) {
        return static_cast<int32_t>(uint32_t{frame[at]} << 24 | uint32_t{frame[at + 1]} << 16 |
                                    uint32_t{frame[at + 2]} << 8 | frame[at + 3]);
    };
    protocol = u32(4);
    code = u32(12);
    return true;
}

} // namespace

// The partitions are moved out of m_profile into the content store, so from here on they are read
// from m_content; the rest of the profile stays valid. This needs m_profile to be initialised
// first.
CVirtualInstrument::CVirtualInstrument(SInstrumentProfile profile)
    : m_profile(std::move(profile)),
      m_content(std::make_unique<CInstrumentContent>(std::move(m_profile.partitions), m_profile.contentVersion)),
      m_port(std::make_unique<CInstrumentPort>(m_profile.maxMessageSize))
{
    m_port->SetOutput([this](std::span<const uint8_t> frame) {
        Bytes bytes;
        // A buffer given back through Recycle lends its memory, which spares an allocation; assign
        // replaces whatever it held.
        if (!m_spare.empty()) {
            bytes = std::move(m_spare.back());
            m_spare.pop_back();
        }
        bytes.assign(frame.begin(), frame.end());
        Emit(std::move(bytes));
    });
    // Servers for slots the profile lacks stay null, hence the checks before m_files and m_display
    // are used.
    const auto& slots = m_profile.slots;
    m_ctrl = std::make_unique<CCtrlServer>(m_port.get(), m_profile, m_violations);
    if (slots[Tavik::Protocol::FileTransfer::kProtocolId].present)
        m_files = std::make_unique<CFileServer>(m_port.get(), m_profile.FileTransferVersion(), *m_content,
                                                m_profile.maxMessageSize, m_violations);
    if (slots[Tavik::Protocol::UI::kProtocolId].present)
        m_display = std::make_unique<CDisplayServer>(m_port.get(), m_profile.displays, m_profile.maxMessageSize);
    if (slots[Tavik::Protocol::InstrCtrl::kProtocolId].present)
        m_instrCtrl = std::make_unique<CInstrCtrlServer>(m_port.get(), slots[Tavik::Protocol::InstrCtrl::kProtocolId].version,
                                                         m_profile.maxMessageSize);
    if (slots[Tavik::Protocol::MIDIX::kProtocolId].present)
        m_midix = std::make_unique<CMIDIXServer>(m_port.get(), m_profile.maxMessageSize);
    // The listener tests m_store because there is none until PersistTo has succeeded; changes
    // before that are kept in memory alone.
    m_content->AddListener([this](const CInstrumentContent::SChange& change) {
        if (m_store && !m_store->Save(*m_content, change))
            m_violations.push_back("the instrument could not keep a change in its folder");
    });
}

CVirtualInstrument::~CVirtualInstrument() = default;

// Returns an empty string on success, else the reason.
std::string CVirtualInstrument::PersistTo(const wxString& folder)
{
    auto store = std::make_unique<CContentStore>(folder);
    std::string error;
    const CContentStore::ELoad loaded = store->Load(*m_content, error);
    if (loaded == CContentStore::LOAD_REFUSED)
        return error;
    // A folder the instrument was restored from holds its content already: writing it all
    // again, with a sync of the whole file system, took a good part of every start.
    if (loaded == CContentStore::LOAD_NOTHING && !store->SaveAll(*m_content))
        return "the folder cannot be written";
    // Set last, so that the listener does not write to the new folder while it is being loaded,
    // and a failure leaves m_store as it was.
    m_store = std::move(store);
    return {};
}

void CVirtualInstrument::Receive(const Bytes& frame)
{
    // Logged before the checks, so that refused frames show up in the log too.
    const std::optional<uint64_t> entry = m_frameLog.Add(CFrameLog::FROM_COMPUTER, frame);
    if (int32_t protocol = 0, code = 0; ReadHeader(frame, protocol, code))
        m_frameLog.Count(protocol, code);
    // Tested before the port sees the frame: the instrument vanishes without having acted on it,
    // and the log entry gets no result.
    if (UnplugsAt(frame)) {
        if (m_unplug)
            m_unplug();
        return;
    }
    if (frame.size() > m_profile.maxMessageSize) {
        m_violations.push_back("a frame of " + std::to_string(frame.size()) + " bytes, more than the instrument takes");
        m_frameLog.SetResult(entry, Tavik::Port::PORT_BUFFER_SIZE_ERROR);
        return;
    }
    const int32_t result = m_port->Receive(frame);
    m_frameLog.SetResult(entry, result);
    // The slot is looked at only once the port has accepted the frame, as the header of a damaged
    // one may hold anything.
    if (result != Tavik::Port::PORT_OK)
        m_violations.push_back("a frame that fails the frame checks (port error " + std::to_string(result) + ")");
    else
        CheckSlot(frame);
}

void CVirtualInstrument::CheckSlot(const Bytes& frame)
{
    int32_t protocol = 0;
    int32_t code = 0;
    if (ReadHeader(frame, protocol, code) && !m_profile.slots[protocol].present)
        m_violations.push_back("a frame for slot " + std::to_string(protocol) + ", which the instrument does not serve");
}

void CVirtualInstrument::LinkLost()
{
    if (m_files)
        m_files->LinkLost();
    if (m_display)
        m_display->LinkLost();
}

void CVirtualInstrument::UnplugAtFrame(int32_t protocol, int32_t code, int nth)
{
    m_unplugAt.push_back({protocol, code, nth});
}

bool CVirtualInstrument::UnplugsAt(const Bytes& frame)
{
    int32_t protocol = 0;
    int32_t code = 0;
    if (!ReadHeader(frame, protocol, code))
        return false;
    for (auto it = m_unplugAt.begin(); it != m_unplugAt.end(); ++it) {
        // The countdown comes last in the condition, so that only matching frames count: with 3 it
        // goes to 2, 1, 0 and the third match unplugs. A code of -1 matches every code of the
        // protocol. The count has to start at 1 or more, as 0 would step past zero.
        if (it->protocol == protocol && (it->code == -1 || it->code == code) && --it->remaining == 0) {
            m_unplugAt.erase(it);
            return true;
        }
    }
    return false;
}

void CVirtualInstrument::FrontPanelAdd(int32_t partition, const SFileKey& key, const SStoredFile& file)
{
    // The change goes through m_content, where the listener can save it; the file server, if there
    // is one, is then told to flush its notices.
    m_content->Add(partition, key, file);
    if (m_files)
        m_files->FlushNotices();
}

void CVirtualInstrument::FrontPanelDelete(int32_t partition, const SFileKey& key)
{
    m_content->Remove(partition, key);
    if (m_files)
        m_files->FlushNotices();
}

void CVirtualInstrument::FrontPanelRename(int32_t partition, const SFileKey& key, const std::string& name)
{
    m_content->Change(partition, key, [&](SStoredFile& file) { file.name = name; });
    if (m_files)
        m_files->FlushNotices();
}

void CVirtualInstrument::FrontPanelRenameBank(int32_t partition, int32_t bank, const std::string& name)
{
    m_content->RenameBank(partition, bank, name);
    if (m_files)
        m_files->FlushNotices();
}

void CVirtualInstrument::DropNextReply()
{
    // A fault turns one frame into the list of frames to send instead: an empty list drops it, two
    // copies duplicate it.
    InjectFault([](Bytes) { return std::vector<Bytes>{}; });
}

void CVirtualInstrument::CorruptNextReplyCrc()
{
    InjectFault([](Bytes frame) {
        // Inverts the last byte of the finished frame, which must not be empty.
        frame.back() ^= 0xFF;
        return std::vector<Bytes>{frame};
    });
}

void CVirtualInstrument::TruncateNextReply(size_t length)
{
    InjectFault([length](Bytes frame) {
        // The smaller length is taken because resize would otherwise pad a short frame with zeros.
        frame.resize(std::min(length, frame.size()));
        return std::vector<Bytes>{frame};
    });
}

void CVirtualInstrument::AppendToNextReply(const Bytes& trailing)
{
    // The bytes are captured by copy, since the fault runs later, when the caller's may be gone.
    InjectFault([trailing](Bytes frame) {
        frame.insert(frame.end(), trailing.begin(), trailing.end());
        return std::vector<Bytes>{frame};
    });
}

void CVirtualInstrument::DuplicateNextReply()
{
    InjectFault([](Bytes frame) { return std::vector<Bytes>{frame, frame}; });
}

void CVirtualInstrument::HoldReplies() { m_holding = true; }

void CVirtualInstrument::ReleaseHeld()
{
    // Holding ends and the list is swapped out before anything is sent, so a frame emitted from
    // within m_output goes straight out and does not alter the list being walked.
    m_holding = false;
    std::vector<Bytes> held;
    held.swap(m_held);
    for (Bytes& frame : held)
        Send(std::move(frame));
}

// Goes past Emit, so neither faults nor holding touch this frame.
void CVirtualInstrument::SendRaw(const Bytes& frame) { Send(Bytes(frame)); }

void CVirtualInstrument::Send(Bytes&& frame)
{
    // Logged before the move empties the frame; without an output it ends here.
    m_frameLog.Add(CFrameLog::TO_COMPUTER, frame);
    if (m_output)
        m_output(std::move(frame));
}

void CVirtualInstrument::Recycle(Bytes&& frame)
{
    // A few are enough: the link passes frames on one at a time.
    constexpr size_t kSpareLimit = 4;
    // A frame without capacity has no memory worth keeping.
    if (m_spare.size() < kSpareLimit && frame.capacity() != 0)
        m_spare.push_back(std::move(frame));
}

void CVirtualInstrument::InjectFaultAt(int32_t protocol, int32_t code, CFault fault, int nth)
{
    m_faultsAt.push_back({protocol, code, nth, std::move(fault)});
}

// Faults aimed at a protocol and code come first, and one that fires leaves the general queue
// untouched for the next frame. A frame that merely counts an aimed fault down still goes on to
// that queue.
void CVirtualInstrument::Emit(Bytes frame)
{
    int32_t protocol = 0;
    int32_t code = 0;
    if (!m_faultsAt.empty() && ReadHeader(frame, protocol, code)) {
        for (auto it = m_faultsAt.begin(); it != m_faultsAt.end(); ++it) {
            if (it->protocol == protocol && it->code == code && --it->remaining == 0) {
                // Moved out and erased before it runs, so the fault may itself add others without
                // upsetting the iterator. Its frames are held or sent directly, not emitted again,
                // so no second fault hits them.
                const CFault fault = std::move(it->fault);
                m_faultsAt.erase(it);
                for (Bytes& out : fault(std::move(frame))) {
                    if (m_holding)
                        m_held.push_back(std::move(out));
                    else
                        Send(std::move(out));
                }
                return;
            }
        }
    }
    if (m_faults.empty()) {
        if (m_holding)
            m_held.push_back(std::move(frame));
        else
            Send(std::move(frame));
        return;
    }
    // General faults serve one frame each, in the order they were asked for. The entry is popped
    // after the call because the function lives in the queue while it runs.
    std::vector<Bytes> frames = m_faults.front()(std::move(frame));
    m_faults.pop_front();
    for (Bytes& out : frames) {
        if (m_holding)
            m_held.push_back(std::move(out));
        else
            Send(std::move(out));
    }
}

} // namespace Sim
