#pragma once

namespace Orsk::ProtocolManager {

class CProbe;

// How a probe's examination of a device ended.
enum EProbeResult : int {
    PROBE_ANSWERED = 0,        // the instrument listed its protocols; the probe is finished
    PROBE_FAILED = 1,          // the query ended with an error other than a time-out
    PROBE_TIMEOUT = 2,         // no answer within the control client's reply time
    PROBE_NOT_MAIN = 3,        // the device's interface is not the main one; not finished
    PROBE_ACCESS_DENIED = 4,   // another program holds the device; the probe is finished
};

// What the probes of the several-instrument port manager tell it, on the GUI thread. The
// listener may delete every probe but the one calling.
class IProbe {
public:
    virtual ~IProbe() = default;
    virtual void OnProbeFinished(CProbe* probe, EProbeResult result) = 0;
    // The probe's device went away.
    virtual void OnProbeClosed(CProbe* probe) = 0;
};

// The user's answer in the instrument chooser.
class IProbeDialog {
public:
    virtual ~IProbeDialog() = default;
    // A usable row was chosen (OK, or a double-click): its device's USB port index.
    virtual void OnDeviceChosen(int portIndex) = 0;
    virtual void OnChooserCancelled() = 0;
};

} // namespace Orsk::ProtocolManager
