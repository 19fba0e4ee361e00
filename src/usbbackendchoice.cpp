#include "src/usbbackendchoice.h"

#include <wx/utils.h>

#include "orsk/usb/libusb/libusbbackend.h"
#include "orsk/usb/usbbackendmaker.h"
#include "sim/virtualusbbackend.h"

namespace Sorvel {

std::unique_ptr<Orsk::USB::IUSBBackend> ChooseUSBBackend(const wxString& virtualInstrument)
{
    if (virtualInstrument.empty())
        return std::make_unique<Orsk::USB::CLibUSBBackend>();
    auto bus = std::make_unique<Sim::CVirtualUSBBackend>();
    Sim::SInstrumentProfile profile = Sim::SInstrumentProfile::Generic();
    unsigned long productId = 0;
    if (virtualInstrument.ToULong(&productId) && productId <= 0xFFFF)
        profile.productId = static_cast<uint16_t>(productId);
    bus->Plug(profile);
    return bus;
}

void InstallUSBBackendChoice()
{
    Orsk::USB::SetUSBBackendMaker([] {
        wxString value;
        wxGetEnv(kVirtualInstrumentVariable, &value);
        return ChooseUSBBackend(value);
    });
}

} // namespace Sorvel
