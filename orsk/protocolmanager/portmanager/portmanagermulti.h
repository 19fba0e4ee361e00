#pragma once

#include <memory>
#include <vector>

#include <wx/timer.h>

#include "orsk/protocolmanager/portmanager/iprobe.h"
#include "orsk/protocolmanager/portmanager/portmanagerbase.h"
#include "orsk/usb/usbdevicefilter.h"
#include "orsk/usb/usbtimer.h"

namespace Orsk::USB {
class CFactory;
class IUSBBackend;
}

namespace Orsk::ProtocolManager {

class CProbe;
class IPortManager;
class IProbeChooser;

// The port manager of several instruments: up to ten probes examine the devices on the bus
// at once; half a second after the latest result a single usable instrument is connected
// by itself, otherwise the chooser lists them all. The instrument that was connected is
// taken again without asking when it comes back (same product id and serial number), and
// the user switches instruments through the chooser: the session ends its session with
// the current one and calls ReselectChosen. GUI thread only.
//
// The timer it is paces the decisions; tests fire it by calling Notify.
class CPortManagerMulti : public wxTimer, public CPortManagerBase, public IProbe, public IProbeDialog {
    wxDECLARE_ABSTRACT_CLASS(CPortManagerMulti);

public:
    static constexpr int kProbeCount = 10;
    static constexpr int kSettleDelayMs = 500;
    static constexpr int kSelectDelayMs = 50;

    enum EPendingAction : int {
        PENDING_NONE = 0,
        PENDING_DECIDE = 1,  // connect the single usable instrument, or show the chooser
        PENDING_SELECT = 2,  // connect the instrument chosen in the chooser
    };

    // Over the USB backend and chooser the program chose at start-up.
    CPortManagerMulti(IPortManager* owner, const USB::SUSBDeviceFilter& filter);
    // Over the given backend (the virtual instrument's bus) and chooser; tests hold the USB
    // timers.
    CPortManagerMulti(IPortManager* owner, const USB::SUSBDeviceFilter& filter, std::unique_ptr<USB::IUSBBackend> backend,
                      std::unique_ptr<IProbeChooser> chooser, USB::CUSBTimer::EMode timers = USB::CUSBTimer::MODE_RUNNING);
    ~CPortManagerMulti() override;

    CPortManagerMulti(const CPortManagerMulti&) = delete;
    CPortManagerMulti& operator=(const CPortManagerMulti&) = delete;

    // Never null: without a current instrument, a port that is never open.
    Port::CPortUSB* GetPort() override;
    const USB::SPortDeviceInfo& GetDeviceDescription() const override;
    // Probes afresh (the current instrument's probe stays) and shows the chooser modally.
    void ShowChooser() override;
    // Connects the instrument chosen in the chooser, 50 ms from now.
    void ReselectChosen() override;
    // Closes and forgets the current instrument, which is then no longer taken again by
    // itself.
    void ReleaseInstrument() override;

    void Notify() override;

    void OnProbeFinished(CProbe* probe, EProbeResult result) override;
    void OnProbeClosed(CProbe* probe) override;
    void OnDeviceChosen(int portIndex) override;
    void OnChooserCancelled() override;

    // Null when making it failed.
    USB::CFactory* GetFactory() { return m_factory.get(); }
    const std::vector<std::unique_ptr<CProbe>>& GetProbes() const { return m_probes; }
    CProbe* GetCurrentProbe() const { return m_current; }
    EPendingAction GetPendingAction() const { return m_pending; }
    int GetChosenPortIndex() const { return m_chosenPort; }

private:
    void Create(std::unique_ptr<USB::IUSBBackend> backend, USB::CUSBTimer::EMode timers);
    void TopUpProbes();
    void DeleteAllProbes();
    // Retires every probe but the one given (none: all of them).
    void KeepOnlyProbe(const CProbe* kept);
    // A probe leaves the list at once and is deleted after the running call: the session
    // may release the instrument, and the chooser's modal loop run, inside the report of
    // the very probe that goes.
    void Retire(std::unique_ptr<CProbe> probe);
    // Deletes the retired probes but those whose port the session still uses: a client it
    // keeps past the disconnection (while a box is up) unregisters from that port later.
    // Such a port is detached and looked at again with the next retired probes, and goes
    // with the manager at the latest.
    void DeleteRetired();
    void SelectProbe(CProbe* probe);
    void RunChooser();
    void UpdateChooser();
    void Judge(CProbe& probe, EProbeResult result) const;

    EPendingAction m_pending = PENDING_NONE;
    IPortManager* m_owner;
    std::unique_ptr<USB::CFactory> m_factory;
    std::vector<std::unique_ptr<CProbe>> m_probes;
    std::vector<std::unique_ptr<CProbe>> m_retired;
    std::vector<std::unique_ptr<CProbe>> m_portsInUse;
    USB::SUSBDeviceFilter m_filter;
    CProbe* m_current = nullptr;
    std::unique_ptr<IProbeChooser> m_chooser;
    int m_chosenPort = -1;
    std::unique_ptr<USB::SPortDeviceInfo> m_remembered;
    // Whether the session was told the current instrument is connected and not yet told it
    // is gone: it hears of each connection and each loss once.
    bool m_connected = false;
    std::unique_ptr<Port::CPortUSB> m_noPort;
};

} // namespace Orsk::ProtocolManager
