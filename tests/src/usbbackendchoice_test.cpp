/*
 * Checks how a value, from the environment or passed directly, selects the real or a virtual USB
 * backend, and where a virtual one stores its demo content. The first test goes through the
 * installed maker, the second calls the chooser with a scratch folder and reads back the index
 * files written there.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>
#include <wx/utils.h>

#include "orsk/usb/iusbbackend.h"
#include "orsk/usb/usbbackendmaker.h"
#include "orsk/usb/usbconfig.h"
#include "src/usbbackendchoice.h"
#include "tests/support/scratchfolder.h"

using namespace Orsk::USB;

TEST(USBBackendChoiceTest, TheEnvironmentChoosesTheBackendWhenTheProgramRuns)
{
    // MakeUSBBackend consults the choice installed here. The variable is changed only afterwards,
    // so the two results below show that it is read on each call and not at installation.
    Sorvel::InstallUSBBackendChoice();

    wxUnsetEnv(Sorvel::kVirtualInstrumentVariable);
    EXPECT_EQ(MakeUSBBackend()->GetName(), "libusb");

    wxSetEnv(Sorvel::kVirtualInstrumentVariable, "12");
    auto backend = MakeUSBBackend();
    EXPECT_EQ(backend->GetName(), "virtual");
    std::vector<wxString> paths;
    EXPECT_EQ(backend->Enumerate(kGuidWinUSB, paths), 0u);
    EXPECT_EQ(paths.size(), 1u) << "the demo starts with an instrument plugged in";
    // The environment belongs to the whole process, so a value left set would reach later tests.
    wxUnsetEnv(Sorvel::kVirtualInstrumentVariable);
}

TEST(USBBackendChoiceTest, AVirtualModelKeepsItsDemoContentInItsOwnFolder)
{
    Sorvel::Test::CScratchFolder folder;
    struct SCase {
        const char* value;
        const char* modelFolder;
    } cases[] = {
        {"brallo4", "brallo4/"},
        {"46", "brallo4/"},       // the product id of that model
        {"65000", "product-65000/"},  // an id no model has: a generic instrument with it
        {"demo", "generic/"},
    };
    for (const SCase& c : cases) {
        auto backend = Sorvel::ChooseUSBBackend(c.value, folder.GetPath());
        std::vector<wxString> paths;
        EXPECT_EQ(backend->Enumerate(kGuidWinUSB, paths), 0u);
        EXPECT_EQ(paths.size(), 1u) << c.value;
        const std::vector<std::string> listed = folder.List();
        EXPECT_NE(std::find(listed.begin(), listed.end(), std::string(c.modelFolder) + "content.txt"), listed.end())
            << c.value;
    }
    // The model with known programs holds 4 pianos, 6 samples and 8 programs.
    auto files = [&](const char* index) {
        const std::string text = Sorvel::Test::ReadFile(folder.Path(index));
        size_t count = 0;
        // Counts the lines that begin with "file ". The leading newline keeps the word from
        // matching inside a line, and an entry on the very first line would not be counted.
        for (size_t at = text.find("\nfile "); at != std::string::npos; at = text.find("\nfile ", at + 1))
            ++count;
        return count;
    };
    // 4 + 6 + 8 = 18 entries in the one index.
    EXPECT_EQ(files("brallo4/content.txt"), 18u);
}
