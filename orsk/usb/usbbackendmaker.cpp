/*
 * Holds the program's chosen backend factory and makes backends from it. Callers of MakeUSBBackend
 * get a usable object even when no factory was set.
 */
#include "orsk/usb/usbbackendmaker.h"

#include <cerrno>

#include <wx/debug.h>

#include "orsk/usb/iusbbackend.h"
#include "orsk/usb/iusbdevice.h"

namespace Orsk::USB {

namespace {

CUSBBackendMaker& Maker()
{
    // Built on first use, so it exists whichever of the two functions runs first.
    static CUSBBackendMaker maker;
    return maker;
}

// Stands in when the program chose no backend: it finds nothing and opens nothing.
class CNoBackend : public IUSBBackend {
public:
    wxString GetName() const override { return "none"; }
    void SetListener(IUSBBackendListener*) override {}
    std::uint32_t Enumerate(const SGuid&, std::vector<wxString>& paths) override
    {
        paths.clear();
        return 0;
    }
    SOpenResult Open(const wxString&, EOpenMode) override { return {OPEN_FAILED, ENODEV, nullptr}; }
};

} // namespace

void SetUSBBackendMaker(CUSBBackendMaker maker) { Maker() = std::move(maker); }

std::unique_ptr<IUSBBackend> MakeUSBBackend()
{
    wxASSERT_MSG(Maker(), "no USB backend chosen at start-up");
    std::unique_ptr<IUSBBackend> backend = Maker() ? Maker()() : nullptr;
    return backend ? std::move(backend) : std::make_unique<CNoBackend>();
}

} // namespace Orsk::USB
