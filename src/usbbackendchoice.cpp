/*
 * Picks the USB backend from the text of an environment variable: libusb for an empty text,
 * otherwise a simulated bus with one instrument plugged in. The text is resolved to a profile and
 * a key; the profile shapes the instrument and the key names its content folder. No text is
 * refused, since whatever matches neither a key nor a product id ends as the generic instrument.
 */
#include "src/usbbackendchoice.h"

#include <string>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "orsk/usb/libusb/libusbbackend.h"
#include "orsk/usb/usbbackendmaker.h"
#include "sim/democontent.h"
#include "sim/modelprofiles.h"
#include "sim/virtualinstrument.h"
#include "sim/virtualusbbackend.h"
#include "sim/virtualusbdevice.h"

namespace Sorvel {

namespace {

struct SChosenModel {
    std::string key;
    Sim::SInstrumentProfile profile;
};

// A model's key, a product id (its first model, else a generic instrument with that id), or
// anything else: the generic instrument.
SChosenModel ChooseModel(const wxString& value)
{
    const std::string text = value.ToStdString();
    for (const Sim::SModelProfile& model : Sim::GetModelProfiles())
        if (model.key == text)
            return {text, model.profile};
    unsigned long productId = 0;
    // The bound keeps the 16-bit cast below exact: 65535 passes, while 65536 would become 0 and so
    // falls through to the generic instrument.
    if (value.ToULong(&productId) && productId <= 0xFFFF) {
        for (const Sim::SModelProfile& model : Sim::GetModelProfiles())
            if (model.profile.productId == productId)
                return {std::string(model.key), model.profile};
        Sim::SInstrumentProfile profile = Sim::SInstrumentProfile::Generic();
        profile.productId = static_cast<uint16_t>(productId);
        // The key keeps the text as typed, so "7" and "007" give the same product id but separate
        // content folders when no model has that id.
        return {"product-" + text, profile};
    }
    return {"generic", Sim::SInstrumentProfile::Generic()};
}

} // namespace

std::unique_ptr<Orsk::USB::IUSBBackend> ChooseUSBBackend(const wxString& virtualInstrument, const wxString& contentFolder)
{
    if (virtualInstrument.empty())
        return std::make_unique<Orsk::USB::CLibUSBBackend>();
    auto bus = std::make_unique<Sim::CVirtualUSBBackend>();
    SChosenModel model = ChooseModel(virtualInstrument);
    Sim::AddDemoContent(model.profile, model.key);
    auto device = bus->Plug(model.profile);
    if (!contentFolder.empty()) {
        const wxString folder = contentFolder + "/" + wxString::FromUTF8(model.key);
        // With wxPATH_MKDIR_FULL missing parents are made too, and a folder left by an earlier run
        // is no error.
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        std::string error;
        device->Access([&](Sim::CVirtualInstrument& instrument) { error = instrument.PersistTo(folder); });
        // A folder that cannot be used leaves the instrument as it is, holding its demo
        // files for this run only.
        if (!error.empty())
            wxLogWarning("The virtual instrument cannot keep its content in %s: %s", folder, wxString::FromUTF8(error));
    }
    return bus;
}

void InstallUSBBackendChoice(const wxString& contentFolder)
{
    Orsk::USB::SetUSBBackendMaker([contentFolder] {
        wxString value;
        wxGetEnv(kVirtualInstrumentVariable, &value);
        return ChooseUSBBackend(value, contentFolder);
    });
}

} // namespace Sorvel
