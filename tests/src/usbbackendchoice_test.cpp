#include <vector>

#include <gtest/gtest.h>
#include <wx/utils.h>

#include "orsk/usb/iusbbackend.h"
#include "orsk/usb/usbbackendmaker.h"
#include "orsk/usb/usbconfig.h"
#include "src/usbbackendchoice.h"

using namespace Orsk::USB;

TEST(USBBackendChoiceTest, TheEnvironmentChoosesTheBackendWhenTheProgramRuns)
{
    Sorvel::InstallUSBBackendChoice();

    wxUnsetEnv(Sorvel::kVirtualInstrumentVariable);
    EXPECT_EQ(MakeUSBBackend()->GetName(), "libusb");

    wxSetEnv(Sorvel::kVirtualInstrumentVariable, "12");
    auto backend = MakeUSBBackend();
    EXPECT_EQ(backend->GetName(), "virtual");
    std::vector<wxString> paths;
    EXPECT_EQ(backend->Enumerate(kGuidWinUSB, paths), 0u);
    EXPECT_EQ(paths.size(), 1u) << "the demo starts with an instrument plugged in";
    wxUnsetEnv(Sorvel::kVirtualInstrumentVariable);
}
