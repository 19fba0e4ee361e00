/*
 * Runs a pool of probes over one USB factory and turns their results into one connected instrument
 * for the owner. A finished probe is judged and listed in the chooser; then it is either selected
 * at once as the remembered instrument or arms the timer, whose Notify takes the lone usable probe
 * or opens the chooser. A user's choice takes two steps: OnDeviceChosen stores the port index and
 * asks the owner to release, and ReselectChosen arms the same timer to select it. m_pending tells
 * Notify which job is due. Probes leave through Retire, so outside the destructor their deletion
 * waits for the event loop.
 */
#include "orsk/protocolmanager/portmanager/portmanagermulti.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "orsk/port/portusb.h"
#include "orsk/protocolmanager/portmanager/iportmanager.h"
#include "orsk/protocolmanager/portmanager/probe.h"
#include "orsk/protocolmanager/portmanager/probechooser.h"
#include "orsk/usb/factory.h"
#include "orsk/usb/iusbbackend.h"
#include "orsk/usb/portdeviceinfo.h"
#include "orsk/usb/usbbackendmaker.h"
#include "orsk/usb/usbdeviceinfo.h"
#include "orsk/usb/xusbexception.h"

namespace Orsk::ProtocolManager {

using USB::SPortDeviceInfo;
using USB::SUSBDeviceInfo;

namespace {

// The port index as the chooser's rows carry it: the empty description's 255 is -1.
int RowPortIndex(const SUSBDeviceInfo& device) { return static_cast<std::int8_t>(device.GetPortIndex()); }

// The version is held in hundredths, and an odd one also shows its build: 123 with build 45 gives
// "v1.23 b45", while 120 gives "v1.20".
wxString VersionText(const SUSBDeviceInfo& device)
{
    wxString text = wxString::Format("v%.2f", device.GetFirmware().GetOsVersion() / 100.0);
    if (device.GetFirmware().GetOsVersion() % 2 != 0)
        text += wxString::Format(" b%d", device.GetFirmware().GetBuildNumber());
    return text;
}

} // namespace

wxIMPLEMENT_ABSTRACT_CLASS(CPortManagerMulti, wxEvtHandler);

CPortManagerMulti::CPortManagerMulti(IPortManager* owner, const USB::SUSBDeviceFilter& filter)
    : m_owner(owner), m_filter(filter), m_chooser(MakeProbeChooser())
{
    Create(USB::MakeUSBBackend(), USB::CUSBTimer::MODE_RUNNING);
}

CPortManagerMulti::CPortManagerMulti(IPortManager* owner, const USB::SUSBDeviceFilter& filter,
                                     std::unique_ptr<USB::IUSBBackend> backend, std::unique_ptr<IProbeChooser> chooser,
                                     USB::CUSBTimer::EMode timers)
    : m_owner(owner), m_filter(filter), m_chooser(std::move(chooser))
{
    Create(std::move(backend), timers);
}

// Without a factory nothing is ever probed; the user sees that nothing is connected.
void CPortManagerMulti::Create(std::unique_ptr<USB::IUSBBackend> backend, USB::CUSBTimer::EMode timers)
{
    try {
        m_factory = std::make_unique<USB::CFactory>(this, -1, std::move(backend), timers);
    } catch (const USB::XUSBException&) {
        m_factory.reset();
    }
    m_chooser->SetProbeDialog(this);
    TopUpProbes();
}

CPortManagerMulti::~CPortManagerMulti()
{
    // The timer stops first so that Notify cannot start a new selection during the teardown.
    // DeleteAllProbes merely moves the probes to m_retired; the two clears then destroy them,
    // ports still in use included, while the factory they were made with still exists.
    Stop();
    m_current = nullptr;
    m_chosenPort = -1;
    m_remembered.reset();
    DeleteAllProbes();
    m_retired.clear();
    m_portsInUse.clear();
    m_factory.reset();
    m_chooser.reset();
}

Port::CPortUSB* CPortManagerMulti::GetPort()
{
    if (m_current && m_current->GetPort())
        return m_current->GetPort();
    // The placeholder is made on first need, with neither factory nor event handler, and then
    // reused.
    if (!m_noPort)
        m_noPort = std::make_unique<Port::CPortUSB>(nullptr, nullptr, 0);
    return m_noPort.get();
}

const SPortDeviceInfo& CPortManagerMulti::GetDeviceDescription() const
{
    return m_current ? m_current->GetDeviceDescription() : SPortDeviceInfo::GetEmpty();
}

void CPortManagerMulti::TopUpProbes()
{
    if (!m_factory)
        return;
    // Fills up to kProbeCount whatever is left: with one probe kept, nine are added.
    while (m_probes.size() < kProbeCount)
        m_probes.push_back(std::make_unique<CProbe>(this, m_factory.get(), USB::SUSBDeviceFilter::ANY));
}

void CPortManagerMulti::DeleteAllProbes() { KeepOnlyProbe(nullptr); }

void CPortManagerMulti::KeepOnlyProbe(const CProbe* kept)
{
    // Moving the unwanted probes out leaves null entries, which are erased before anything is
    // retired, so m_probes holds no null pointer while ports are being closed. With a null
    // argument every probe goes.
    std::vector<std::unique_ptr<CProbe>> gone;
    for (auto& probe : m_probes)
        if (probe.get() != kept)
            gone.push_back(std::move(probe));
    std::erase(m_probes, nullptr);
    for (auto& probe : gone)
        Retire(std::move(probe));
}

void CPortManagerMulti::Retire(std::unique_ptr<CProbe> probe)
{
    probe->Retire();
    // One queued call serves the whole batch: it is posted when the list goes from empty to one
    // entry, and later probes join that batch.
    if (m_retired.empty())
        CallAfter(&CPortManagerMulti::DeleteRetired);
    m_retired.push_back(std::move(probe));
}

void CPortManagerMulti::DeleteRetired()
{
    std::vector<std::unique_ptr<CProbe>> gone = std::move(m_retired);
    m_retired.clear();
    // Probes held back earlier are examined again together with the new batch. Those whose port
    // still has endpoints return to m_portsInUse; the rest are destroyed with the local vector on
    // return.
    std::move(m_portsInUse.begin(), m_portsInUse.end(), std::back_inserter(gone));
    m_portsInUse.clear();
    for (auto& probe : gone) {
        Port::CPortUSB* port = probe->GetPort();
        if (port && port->HasEndpoints()) {
            port->Detach();
            m_portsInUse.push_back(std::move(probe));
        }
    }
}

void CPortManagerMulti::Judge(CProbe& probe, EProbeResult result) const
{
    const SPortDeviceInfo& device = probe.GetDeviceDescription();
    bool usable = false;
    wxString text;
    if (probe.IsFinished() && result == PROBE_ANSWERED) {
        usable = true;
        // The reasons add up behind this prefix, so a wrong product with an old driver shows both.
        // The text is stored only if one of the checks fails.
        text = "Incompatible: ";
        if (!m_filter.MatchesProduct(device.GetProductId())) {
            text += " Product does not match.";
            usable = false;
        }
        if (device.IsDriverTooOld()) {
            text += " USB driver is too old.";
            usable = false;
        }
        if (device.GetInterfaceKind() != SUSBDeviceInfo::INTERFACE_MAIN) {
            text += " Interface type is unknown.";
            usable = false;
        }
    } else if (result == PROBE_TIMEOUT) {
        text = "Error: Probe timeout";
    } else if (result == PROBE_NOT_MAIN) {
        text = "Error: Unknown interface";
    } else if (result == PROBE_ACCESS_DENIED) {
        text = "Error: Device opened by another application";
    } else {
        text = "Error: Unknown error";
    }
    probe.SetUsable(usable);
    if (!usable)
        probe.SetVerdictText(text);
}

void CPortManagerMulti::OnProbeFinished(CProbe* probe, EProbeResult result)
{
    // Judging comes before the chooser update, because the rows show the usable flag and verdict
    // set here.
    Judge(*probe, result);
    UpdateChooser();
    if (!m_remembered || m_chooser->IsChooserShown()) {
        // Each result puts the decision off to half a second after the latest one.
        m_pending = PENDING_DECIDE;
        StartOnce(kSettleDelayMs);
        return;
    }
    // The instrument that was connected before has come back: taken again without asking,
    // usable or not (the session judges it again).
    const SPortDeviceInfo& device = probe->GetDeviceDescription();
    // Both values must match; while an instrument is remembered and the chooser is closed, any
    // other device is listed but not connected.
    if (device.GetProductId() == m_remembered->GetProductId() &&
        device.GetSerialNumber() == m_remembered->GetSerialNumber())
        SelectProbe(probe);
}

void CPortManagerMulti::OnProbeClosed(CProbe* probe)
{
    UpdateChooser();
    if (probe != m_current)
        return;
    // The current probe and the remembered description stay: the instrument is taken again
    // when it comes back.
    if (m_connected) {
        // Cleared before the owner is told, so that a release made inside OnDisconnected does not
        // report the same loss again.
        m_connected = false;
        m_owner->OnDisconnected();
    }
    // The current probe still counts towards the ten; the added ones let another probe find the
    // instrument when it returns.
    TopUpProbes();
}

void CPortManagerMulti::Notify()
{
    // Called directly (tests), the one-shot timer is still armed.
    Stop();
    const EPendingAction action = m_pending;
    // Cleared before acting, since selecting a probe or running the chooser can set a new pending
    // action that must survive.
    m_pending = PENDING_NONE;
    if (action == PENDING_DECIDE) {
        if (m_chooser->IsChooserShown())
            return;
        CProbe* usable = nullptr;
        int count = 0;
        for (const auto& probe : m_probes)
            if (probe->IsFinished() && probe->IsUsable()) {
                usable = probe.get();
                ++count;
            }
        // No usable probe leads to the chooser just as two or more do, so the user gets to see the
        // verdicts.
        if (count == 1)
            SelectProbe(usable);
        else
            RunChooser();
    } else if (action == PENDING_SELECT) {
        for (const auto& probe : m_probes)
            if (probe->IsFinished() && RowPortIndex(probe->GetDeviceDescription()) == m_chosenPort) {
                // Forgotten before the selection, which calls out to the owner and could lead to
                // another choice.
                m_chosenPort = -1;
                SelectProbe(probe.get());
                return;
            }
    }
}

// The chosen probe may be the current one: the current instrument was unplugged and its
// own probe opened it again. It is kept, never released.
void CPortManagerMulti::SelectProbe(CProbe* probe)
{
    m_chooser->EndChooser();
    if (probe == m_current) {
        // Still connected, so choosing it again changes nothing. If its loss was reported, the
        // code goes on and reports a new connection without retiring the probe.
        if (m_connected)
            return;
    } else {
        ReleaseInstrument();
    }
    KeepOnlyProbe(probe);
    m_current = probe;
    // A copy made after ReleaseInstrument, which clears m_remembered. It and the other members are
    // set before OnConnected, so the owner already sees the new port and description from inside
    // that call.
    m_remembered = std::make_unique<SPortDeviceInfo>(probe->GetDeviceDescription());
    m_connected = true;
    m_owner->OnConnected();
}

void CPortManagerMulti::ReleaseInstrument()
{
    if (!m_current)
        return;
    if (Port::CPortUSB* port = m_current->GetPort())
        port->Close();
    if (m_connected) {
        m_connected = false;
        m_owner->OnDisconnected();
    }
    // Read after the owner's callback: if that already released the instrument, this is null and
    // the search below finds nothing to retire.
    CProbe* released = m_current;
    m_current = nullptr;
    auto found = std::find_if(m_probes.begin(), m_probes.end(), [&](const auto& p) { return p.get() == released; });
    if (found != m_probes.end()) {
        std::unique_ptr<CProbe> gone = std::move(*found);
        m_probes.erase(found);
        Retire(std::move(gone));
    }
    // With nothing remembered, the next probe result goes through the settle delay and the normal
    // decision again.
    m_remembered.reset();
    UpdateChooser();
}

void CPortManagerMulti::ShowChooser()
{
    // Retiring closes the old ports before new probes are made, so the devices they held can be
    // opened afresh.
    KeepOnlyProbe(m_current);
    TopUpProbes();
    UpdateChooser();
    if (!m_chooser->IsChooserShown())
        RunChooser();
}

// Results that came in while the chooser was shown were the user's to judge: once it is
// closed, they do not bring it back by themselves.
void CPortManagerMulti::RunChooser()
{
    m_chooser->RunModal();
    // The modal loop keeps delivering probe results, which may have armed a decision. A
    // PENDING_SELECT is left armed, because it carries out the user's own choice.
    if (m_pending == PENDING_DECIDE) {
        Stop();
        m_pending = PENDING_NONE;
    }
}

void CPortManagerMulti::ReselectChosen()
{
    // Replaces a decision still waiting, as both actions share one timer and one m_pending.
    m_pending = PENDING_SELECT;
    StartOnce(kSelectDelayMs);
}

void CPortManagerMulti::OnDeviceChosen(int portIndex)
{
    // Picking the instrument already in use counts as a cancel, so its session is not interrupted.
    if (portIndex == RowPortIndex(GetDeviceDescription())) {
        OnChooserCancelled();
        return;
    }
    m_chosenPort = portIndex;
    m_owner->ReleaseDevice();
}

// Nothing is probed until the chooser is asked for again.
void CPortManagerMulti::OnChooserCancelled()
{
    if (!m_current)
        DeleteAllProbes();
}

void CPortManagerMulti::UpdateChooser()
{
    // The rows are rebuilt from scratch at each change, and probes without a finished result get
    // none.
    m_chooser->ClearRows();
    for (const auto& probe : m_probes) {
        if (!probe->IsFinished())
            continue;
        const SPortDeviceInfo& device = probe->GetDeviceDescription();
        SProbeListRow row;
        row.portIndex = RowPortIndex(device);
        row.current = probe.get() == m_current;
        row.usable = probe->IsUsable();
        // An open port gives a name and version, followed by the verdict if unusable. A device
        // that could not be opened shows the verdict alone.
        if (probe->GetPort() && probe->GetPort()->IsOpen()) {
            row.text = wxString::Format("%s (%s)", device.GetProductName(), VersionText(device));
            if (!row.usable)
                row.text += " " + probe->GetVerdictText();
        } else {
            row.text = probe->GetVerdictText();
        }
        m_chooser->AddRow(row);
    }
}

} // namespace Orsk::ProtocolManager
