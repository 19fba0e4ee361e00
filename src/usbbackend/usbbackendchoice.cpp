/*
 * Turns the text of an environment variable into a USB backend: libusb when the text is empty,
 * otherwise a simulated bus with one instrument plugged in. The check and the factory both resolve
 * the text through Sim::ChooseModel, so a name the check refuses gives a null backend here. The
 * installed maker reads the variable anew on every call.
 */
#include "src/usbbackend/usbbackendchoice.h"

#include <string>

#include <wx/log.h>
#include <wx/utils.h>

#include "orsk/usb/libusb/libusbbackend.h"
#include "orsk/usb/usbbackendmaker.h"
#include "sim/demo/democontent.h"
#include "sim/modelchoice.h"
#include "sim/virtualinstrument.h"
#include "sim/virtualusbbackend.h"
#include "sim/virtualusbdevice.h"

namespace Sorvel {

wxString CheckVirtualInstrument(const wxString& value)
{
    if (value.empty() || Sim::ChooseModel(value.utf8_string()))
        return {};
    return wxString::Format("%s is \"%s\", which names no virtual instrument. It takes one of these model keys "
                            "(product id in brackets):\n%s\nor a product id from 0 to 65535.\n",
                            kVirtualInstrumentVariable, value, wxString::FromUTF8(Sim::ListModelChoices("  ", 90)));
}

std::unique_ptr<Orsk::USB::IUSBBackend> ChooseUSBBackend(const wxString& virtualInstrument, const wxString& contentFolder)
{
    if (virtualInstrument.empty())
        return std::make_unique<Orsk::USB::CLibUSBBackend>();
    std::optional<Sim::SModelChoice> model = Sim::ChooseModel(virtualInstrument.utf8_string());
    if (!model)
        return nullptr;
    // The demo files go into the profile before it is plugged in, so the folder step below meets
    // an instrument that already holds them.
    Sim::AddDemoContent(model->profile, model->key);
    auto bus = std::make_unique<Sim::CVirtualUSBBackend>();
    auto device = bus->Plug(model->profile);
    if (!contentFolder.empty()) {
        std::string error;
        device->Access([&](Sim::CVirtualInstrument& instrument) {
            error = Sim::PersistModelContent(instrument, *model, contentFolder);
        });
        // A folder that cannot be used leaves the instrument as it is, holding its demo
        // files for this run only.
        if (!error.empty())
            wxLogWarning("The virtual instrument \"%s\" cannot keep its content in %s: %s", wxString::FromUTF8(model->key),
                         contentFolder, wxString::FromUTF8(error));
    }
    return bus;
}

void InstallUSBBackendChoice(const wxString& contentFolder)
{
    // The folder is captured by value because the maker runs after this function has returned. An
    // unset variable leaves value empty, which selects libusb.
    Orsk::USB::SetUSBBackendMaker([contentFolder] {
        wxString value;
        wxGetEnv(kVirtualInstrumentVariable, &value);
        return ChooseUSBBackend(value, contentFolder);
    });
}

} // namespace Sorvel
