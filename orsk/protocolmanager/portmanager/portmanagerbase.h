#pragma once

namespace Orsk::Port {
class CPortUSB;
}
namespace Orsk::USB {
struct SPortDeviceInfo;
}

namespace Orsk::ProtocolManager {

// The session's view of a port manager: the port of the current instrument and its
// description. The session owns the port manager and deletes it through this base.
class CPortManagerBase {
public:
    virtual ~CPortManagerBase() = default;

    // The port of the current instrument; null when no port could be made.
    virtual Port::CPortUSB* GetPort() = 0;
    // Never fails: SPortDeviceInfo::GetEmpty() while there is no instrument.
    virtual const USB::SPortDeviceInfo& GetDeviceDescription() const = 0;
    // The chooser of the port manager that serves several instruments; the others do
    // nothing.
    virtual void ShowChooser() {}
    virtual void ReselectChosen() {}
    virtual void ReleaseInstrument() {}
};

} // namespace Orsk::ProtocolManager
