/*
 * Compares the protocol versions an instrument reports with those the session speaks, and makes a
 * client on the port for each optional protocol that fits. Check runs one test per option bit and
 * gathers the refusals in a single report. The clients it makes answer to this object: their
 * results let the session's queue go on, and their events are passed to the session's callback. A
 * client stays until Close, or until a later passing check replaces it.
 */
#include "orsk/protocolmanager/protocolclients.h"

#include "orsk/port/portusb.h"
#include "orsk/product/webaddress.h"
#include "orsk/protocol/instrctrl/instrctrl.h"
#include "orsk/protocol/instrctrl/strokeevent.h"
#include "orsk/protocol/midix/midix.h"
#include "orsk/protocol/midix/midixevent.h"
#include "orsk/protocolmanager/icallback.h"
#include "orsk/uimanager/uimanager.h"
#include "orsk/usb/portdeviceinfo.h"

namespace Orsk::ProtocolManager {

namespace {

// The paragraph after every refusal of an instrument.
wxString VisitMakerParagraph()
{
    return "\n\nPlease visit " + Product::GetMakerWebAddress() + " for the latest software updates.";
}

} // namespace

CProtocolClients::CProtocolClients(int options, SSession session) : m_options(options), m_session(std::move(session)) {}

// Defaulted here because the header only declares the client classes, and unique_ptr needs the
// full types to delete them.
CProtocolClients::~CProtocolClients() = default;

bool CProtocolClients::Check(const USB::SPortDeviceInfo& device, Port::CPortUSB* port,
                             const std::function<void(int version)>& makeFileManager)
{
    // The OS version counts hundredths, so 145 is shown as v1.45. The heading is built in advance
    // and dropped when every check passes.
    wxString report = wxString::Format("The connected %s (v%.2f) does not support required protocols:\n\n",
                                       device.GetProductName(), device.GetFirmware().GetOsVersion() / 100.0);
    bool passed = true;
    // Each check stands left of &&, so it runs even after an earlier one failed; the other way
    // round, the report would stop at the first missing protocol.
    if (HasOption(OPTION_FILE_TRANSFER))
        passed = CheckFileTransfer(device, report, makeFileManager) && passed;
    if (HasOption(OPTION_DISPLAY))
        passed = CheckDisplay(device, port, report) && passed;
    if (HasOption(OPTION_MIDIX))
        passed = CheckMIDIX(device, port, report) && passed;
    if (HasOption(OPTION_INSTRCTRL))
        passed = CheckInstrCtrl(device, port, report) && passed;
    if (!passed)
        m_session.callback->OnProtocolNotSupported(report + VisitMakerParagraph());
    // After a failure the clients of the protocols that passed are still there, so Any can be true
    // until Close.
    return passed;
}

bool CProtocolClients::CheckFileTransfer(const USB::SPortDeviceInfo& device, wxString& report,
                                         const std::function<void(int version)>& makeFileManager)
{
    const int version = device.GetProtocolVersion(kSlotFileTransfer);
    if (!device.HasProtocol(kSlotFileTransfer)) {
        report += "FileTransfer protocol is not supported.\n";
        return false;
    }
    if (version < kMinFileTransferVersion || version > kMaxFileTransferVersion) {
        report += wxString::Format("FileTransfer protocol v%d (or minimum V%d) is required, v%d was found.\n",
                                   kMaxFileTransferVersion, kMinFileTransferVersion, version);
        // Only versions outside 3 to 10 get here, so one comparison tells the two cases apart: 2
        // blames the instrument's OS, 11 blames Sorvel.
        report += version <= kMaxFileTransferVersion ? "(Ulvo instrument OS seems outdated)\n" : "(Sorvel seems outdated)\n";
        return false;
    }
    // Called as soon as this check passes, even if a later protocol then fails and Check returns
    // false.
    makeFileManager(version);
    return true;
}

bool CProtocolClients::CheckDisplay(const USB::SPortDeviceInfo& device, Port::CPortUSB* port, wxString& report)
{
    const int version = device.GetProtocolVersion(kSlotDisplay);
    if (!device.HasProtocol(kSlotDisplay)) {
        report += "UI Protocol is not supported";
        return false;
    }
    if (version != kDisplayVersion) {
        report += wxString::Format("UI protocol v%d is required, v%d was found.\n", kDisplayVersion, version);
        return false;
    }
    m_display = std::make_unique<UIManager::CUIManager>(port);
    m_display->SetListener(this);
    return true;
}

bool CProtocolClients::CheckMIDIX(const USB::SPortDeviceInfo& device, Port::CPortUSB* port, wxString& report)
{
    const int version = device.GetProtocolVersion(kSlotMIDIX);
    // Presence needs its own test: 0 is the MIDIX version wanted, so the number alone cannot stand
    // for a missing protocol.
    if (!device.HasProtocol(kSlotMIDIX)) {
        report += "MIDIX protocol is not supported.\n";
        return false;
    }
    if (version != kMIDIXVersion) {
        report += wxString::Format("MIDIX protocol v%d is required, v%d was found.\n", kMIDIXVersion, version);
        return false;
    }
    // Drops the old client before the new one is built; assignment alone would destroy it only
    // after both had stood on the port together.
    m_midix.reset();
    m_midix = std::make_unique<Protocol::MIDIX::CMIDIX>(port, this);
    return true;
}

bool CProtocolClients::CheckInstrCtrl(const USB::SPortDeviceInfo& device, Port::CPortUSB* port, wxString& report)
{
    const int version = device.GetProtocolVersion(kSlotInstrCtrl);
    if (!device.HasProtocol(kSlotInstrCtrl)) {
        report += "Instrument Protocol is not supported";
        return false;
    }
    if (version < kMinInstrCtrlVersion || version > kMaxInstrCtrlVersion) {
        report += wxString::Format("Instrument Protocol v%d is not supported", version);
        return false;
    }
    m_instrCtrl.reset();
    m_instrCtrl = std::make_unique<Protocol::InstrCtrl::CInstrCtrl>(port, version, this);
    return true;
}

// Pointers taken earlier from Display, MIDIX or InstrCtrl, such as those the enable entries hold,
// must not be used after this.
void CProtocolClients::Close()
{
    m_display.reset();
    m_instrCtrl.reset();
    m_midix.reset();
}

void CProtocolClients::OnInfoDone(UIManager::ICallback::EStatus, unsigned, const Tavik::Protocol::UI::SDisplayEntry*)
{
    if (HasOption(OPTION_DISPLAY) && m_session.synchronising())
        m_session.drainQueue();
}

void CProtocolClients::OnBeginDone(UIManager::ICallback::EStatus)
{
    if (HasOption(OPTION_DISPLAY))
        m_session.drainQueue();
}

void CProtocolClients::OnEndDone(UIManager::ICallback::EStatus)
{
    if (HasOption(OPTION_DISPLAY))
        m_session.drainQueue();
}

void CProtocolClients::OnUpstreamEnabled(int status)
{
    if (HasOption(OPTION_MIDIX) && status != 0)
        m_session.callback->SetStatusText("Failed to enable MIDIX", ProtocolManager::ICallback::kActivityField);
    // Also runs after a failure: the enable entry is not synchronous and waits for this answer, so
    // the queue would otherwise stand still.
    m_session.drainQueue();
}

void CProtocolClients::OnMIDIXEvent(Protocol::MIDIX::CMIDIXEvent& event)
{
    if (HasOption(OPTION_MIDIX))
        m_session.callback->OnInstrumentEvent(event);
}

void CProtocolClients::OnInstrCtrlResult(int code, const wxString& text)
{
    if (HasOption(OPTION_INSTRCTRL) && code != 0)
        m_session.callback->SetStatusText(text, ProtocolManager::ICallback::kActivityField);
    m_session.drainQueue();
}

// A stroke answers no request, so unlike a result it leaves the queue alone.
void CProtocolClients::OnStroke(Protocol::InstrCtrl::CStrokeEvent& event)
{
    if (HasOption(OPTION_INSTRCTRL))
        m_session.callback->OnInstrumentEvent(event);
}

} // namespace Orsk::ProtocolManager
