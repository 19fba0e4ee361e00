/*
 * Checks how SelectFilesToDownload turns a target location into a file chooser and the answer into
 * a local file collection. The selected product and the partition at the location decide the title
 * and the filter, and the command supplies the starting folder. A scripted prompt plays the user:
 * the answer is queued with ExpectFiles before the call, and the choice it recorded is examined
 * afterwards. A successful pick replaces what the collection held; a cancelled one leaves it
 * alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/util/soundtransfer/selectfilestodownload.h"
#include "orsk/product/currentproduct.h"
#include "tests/support/partitionscommand.h"
#include "tests/support/scriptedprompt.h"

using namespace Orsk::FileManager;
using namespace Orsk::FileManager::Util;
using namespace Sorvel::Test;
using Orsk::Protocol::FileTransfer::SFileLocation;

namespace {

// The partitions of a connected instrument, and the folder its file dialogs start in.
class CCommand : public CPartitionsCommand {
public:
    // A fixed folder, so that the test can tell the chooser starts where the command says.
    wxString GetWorkingFolder() override { return "/home/user/sounds"; }
};

wxArrayString DownloadPaths(std::initializer_list<const char*> paths)
{
    wxArrayString array;
    for (const char* path : paths)
        array.Add(path);
    return array;
}

} // namespace

// What the chooser offers, for sounds and programs of a model whose older program formats
// convert, and of one whose do not.
TEST(SelectFilesToDownload, TheChooserOffersThePartitionsKindsAndWhatConvertsIntoThem)
{
    struct SCase {
        const char* title;
        Orsk::Product::SCaps caps;
        const char* partition;
        bool bundle;
        bool multiple;
        const char* chooserTitle;
        const char* description;
        std::vector<wxString> extensions;
    };
    // The extensions are compared in order: the partition's own format comes first, then those
    // that convert into it. The bundle flag changes the title and description as well as the
    // extensions.
    const SCase cases[] = {
        {"samples", {46, 100, 1, 10, 0}, "Samp Lib", false, true, "Sound Download", "Samp Lib files",
         {"usmp4", "usmp", "usmp3"}},
        {"programs that convert", {46, 100, 1, 10, 0}, "Program", false, true, "Sound Download", "Program files",
         {"ub4p", "ub3f"}},
        {"a bundle that converts", {46, 100, 1, 10, 0}, "Program", true, false, "Program Bundle files Download",
         "Program Bundle files", {"ub4pbundle", "ub3fb"}},
        {"programs of a model without pairs", {45, 100, 1, 10, 0}, "Program", false, false, "Sound Download",
         "Program files", {"ul5p"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_EQ(Orsk::Product::SelectProduct(c.caps), 0);
        CCommand command;
        command.AddPartition("Settings");
        // Added second, so it has index 1, the partition that SFileLocation(1, 3, 7) names below.
        // Taking the first partition instead would put "Settings" in the description.
        command.AddPartition(c.partition);
        CScriptedPrompt prompt;
        // The paths are out of alphabetical order on purpose: the final comparison holds only if
        // the collection keeps the order in which they were picked.
        const wxArrayString picked =
            c.multiple ? DownloadPaths({"/home/user/sounds/b.x", "/home/user/sounds/a.x"}) : DownloadPaths({"/home/user/sounds/b.x"});
        prompt.ExpectFiles(c.chooserTitle, picked);
        CLocalFileCollection files;
        // An earlier choice, which must be gone after a successful pick.
        files.AddFile("/old/choice");
        EXPECT_EQ(SelectFilesToDownload(command, prompt, SFileLocation(1, 3, 7), files, c.bundle, c.multiple), SELECT_OK);
        // Fatal on failure, because the next line indexes the first choice.
        ASSERT_EQ(prompt.GetFileChoices().size(), 1u);
        const Orsk::Prompt::SFileChoice& choice = prompt.GetFileChoices()[0];
        EXPECT_EQ(choice.mode, c.multiple ? Orsk::Prompt::SFileChoice::CHOOSE_OPEN_MULTIPLE
                                          : Orsk::Prompt::SFileChoice::CHOOSE_OPEN);
        EXPECT_EQ(choice.folder, "/home/user/sounds");
        ASSERT_EQ(choice.filters.size(), 1u);
        EXPECT_EQ(choice.filters[0].m_description, c.description);
        EXPECT_EQ(std::vector<wxString>(choice.filters[0].m_extensions.begin(), choice.filters[0].m_extensions.end()),
                  c.extensions);
        wxArrayString chosen;
        files.GetPaths(chosen);
        EXPECT_EQ(chosen, picked);
    }
}

TEST(SelectFilesToDownload, CancellingLeavesTheCollectionAsItWas)
{
    ASSERT_EQ(Orsk::Product::SelectProduct({46, 100, 1, 10, 0}), 0);
    CCommand command;
    command.AddPartition("Samp Lib");
    CScriptedPrompt prompt;
    // An empty answer stands for a cancelled chooser.
    prompt.ExpectFiles("Sound Download", {});
    CLocalFileCollection files;
    files.AddFile("/old/choice");
    EXPECT_EQ(SelectFilesToDownload(command, prompt, SFileLocation(0), files, false, true), SELECT_CANCELLED);
    // Fatal on failure, because At(0) below needs an entry.
    ASSERT_EQ(files.Size(), 1u);
    EXPECT_EQ(files.At(0)->GetFullPath(), "/old/choice");

    // A partition index the instrument did not list offers every file.
    prompt.ExpectFiles("Sound Download", {});
    // Only index 0 exists here, so 5 finds no partition to take extensions from; the chooser still
    // opens.
    EXPECT_EQ(SelectFilesToDownload(command, prompt, SFileLocation(5), files, false, true), SELECT_CANCELLED);
    // The prompt also holds the choice of the first call, so the latest one is read from the back.
    // An empty extension list is what lets every file through.
    EXPECT_TRUE(prompt.GetFileChoices().back().filters[0].m_extensions.empty());
}
