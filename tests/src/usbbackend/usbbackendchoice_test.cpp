#include <algorithm>
#include <vector>

#include <gtest/gtest.h>
#include <wx/utils.h>

#include "orsk/usb/iusbbackend.h"
#include "orsk/usb/usbbackendmaker.h"
#include "orsk/usb/usbconfig.h"
#include "sim/demo/democontent.h"
#include "sim/modelprofiles.h"
#include "src/usbbackend/usbbackendchoice.h"
#include "tests/support/scratchfolder.h"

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

// Only a model key or a product id names a virtual instrument: anything else is refused
// with what would do, never taken for some model.
TEST(USBBackendChoiceTest, AValueThatNamesNoModelIsRefusedWithTheKeys)
{
    for (const char* value : {"", "brallo4", "generic", "lunder2-early", "46", "0", "65535", "046"}) {
        EXPECT_EQ(Sorvel::CheckVirtualInstrument(value), "") << value;
        EXPECT_NE(Sorvel::ChooseUSBBackend(value), nullptr) << value;
    }
    for (const char* value : {"brallo5", "Brallo4", "brallo4 ", "65536", "-1", "0x2e", "4 6", "product-65000"}) {
        const wxString refusal = Sorvel::CheckVirtualInstrument(value);
        EXPECT_TRUE(refusal.StartsWith(wxString::Format("SORVEL_VIRTUAL_INSTRUMENT is \"%s\", which names no virtual "
                                                        "instrument.", value)))
            << refusal;
        for (const char* accepted : {"generic (99)", "brallo4 (46)", "lunder2-early (34)", "tolva3 (58)",
                                     "a product id from 0 to 65535"})
            EXPECT_NE(refusal.find(accepted), wxString::npos) << value << ": no " << accepted;
        EXPECT_EQ(Sorvel::ChooseUSBBackend(value), nullptr) << value;
    }
}

TEST(USBBackendChoiceTest, AVirtualModelKeepsItsDemoContentInItsOwnFolder)
{
    Sorvel::Test::CScratchFolder folder;
    struct SCase {
        const char* value;
        const char* modelFolder;
    } cases[] = {
        {"brallo4", "brallo4/"},
        {"046", "brallo4/"},          // the product id of that model
        {"65000", "product-65000/"},  // an id no model has: a generic instrument with it
        {"generic", "generic/"},
    };
    for (const SCase& c : cases) {
        auto backend = Sorvel::ChooseUSBBackend(c.value, folder.GetPath());
        ASSERT_NE(backend, nullptr) << c.value;
        std::vector<wxString> paths;
        EXPECT_EQ(backend->Enumerate(kGuidWinUSB, paths), 0u);
        EXPECT_EQ(paths.size(), 1u) << c.value;
        // The first store finishes on a thread of its own; the instrument waits for it as it goes.
        backend.reset();
        const std::vector<std::string> listed = folder.List();
        EXPECT_NE(std::find(listed.begin(), listed.end(), std::string(c.modelFolder) + "content.txt"), listed.end())
            << c.value;
    }
    // Every demo file of the model is kept, in each of its partitions.
    auto files = [&](const char* index) {
        const std::string text = Sorvel::Test::ReadFile(folder.Path(index));
        size_t count = 0;
        for (size_t at = text.find("\nfile "); at != std::string::npos; at = text.find("\nfile ", at + 1))
            ++count;
        return count;
    };
    Sim::SInstrumentProfile demo = Sim::GetModelProfile("brallo4");
    Sim::AddDemoContent(demo, "brallo4");
    size_t demoFiles = 0;
    for (const Sim::SPartitionProfile& partition : demo.partitions) {
        EXPECT_FALSE(partition.content.empty()) << partition.name;
        demoFiles += partition.content.size();
    }
    EXPECT_EQ(files("brallo4/content.txt"), demoFiles);
}
