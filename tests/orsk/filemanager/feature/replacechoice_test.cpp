/*
 * Drives CReplaceChoice, the state behind a replacement dialog, without any window: a request goes
 * in, setters play the user's part, and the getters show rows, texts and whether the action is
 * enabled. The fixture selects a product and fills a few partitions before a choice is built on
 * them. The last test stands outside the fixture, because it needs a different product and
 * partitions of its own.
 */
#include <gtest/gtest.h>

#include "orsk/filemanager/feature/replace/replacechoice.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/partition.h"
#include "orsk/product/currentproduct.h"
#include "orsk/protocol/filetransfer/file.h"
#include "tests/support/partitionscommand.h"
#include "tests/support/scratchfolder.h"

using namespace Orsk::FileManager;
using namespace Orsk::FileManager::Feature;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::SFileLocation;

namespace {

class ReplaceChoice : public testing::Test {
protected:
    // The values are partition indices, so they must follow the order of the AddPartition calls in
    // SetUp.
    enum EPartition { PROGRAM = 0, PIANO = 1, SAMPLES = 2 };

    void SetUp() override
    {
        // A failed assertion here keeps the test body from running on a half-built instrument.
        ASSERT_EQ(Orsk::Product::SelectProduct(Orsk::Product::SCaps{45, 100, 1, 10, 0}), 0);
        m_command.AddPartition("Program", {}, {"1"});
        m_command.AddPartition("Piano", {}, {"Grand"});
        m_command.AddPartition("Samp Lib", {}, {"A"});
        // The only file of the fixture. Its place, 3, differs from its row, 0, so a mix-up of the
        // two would show.
        const CFile grand(SFileLocation(PIANO, 0, 3), "Grand", 1, 100, Orsk::FileStream::STypeCode("upno"),
                          wxDateTime((time_t)1700000000), 600, 0, 1, 0);
        ASSERT_EQ(m_command.GetPartition(PIANO)->AddFile(grand), 0);
    }

    // Leaves the list of offered partitions unset; the relink test fills it in itself.
    IReplaceDialogs::SRequest Request(IReplaceDialogs::EMode mode)
    {
        IReplaceDialogs::SRequest request;
        request.partition = PIANO;
        request.mode = mode;
        request.name = "Old";
        return request;
    }

    Sorvel::Test::CPartitionsCommand m_command;
    Sorvel::Test::CScratchFolder m_folder;
};

} // namespace

TEST_F(ReplaceChoice, ASubstituteIsCompleteOnceAnExistingFileIsChosen)
{
    CReplaceChoice choice(m_command, Request(IReplaceDialogs::MODE_SUBSTITUTE));
    EXPECT_TRUE(choice.GetRows().empty());
    EXPECT_FALSE(choice.IsActionEnabled());
    EXPECT_EQ(choice.GetFileStatus(), "No file selected.");
    // Path only names the file and nothing is written, so the choice holds a local file that does
    // not exist.
    choice.SetLocalFile(CLocalFile::Create(m_folder.Path("gone.upno")));
    EXPECT_FALSE(choice.IsActionEnabled()) << "a file that is not there";
    // One byte is enough here: the action depends on the file being there, not on valid content.
    choice.SetLocalFile(CLocalFile::Create(m_folder.Write("Concert.upno", "x")));
    EXPECT_TRUE(choice.IsActionEnabled());
    EXPECT_EQ(choice.GetFileStatus(), "Substitute with \"Concert\".");
    const IReplaceDialogs::SSelection selection = choice.GetSelection();
    EXPECT_FALSE(selection.instrumentFile);
    // With no instrument file chosen, only the partition of the request is filled in; bank and
    // place stay -1.
    EXPECT_EQ(selection.location, SFileLocation(PIANO, -1, -1));
    EXPECT_EQ(selection.localFile->GetName(), "Concert");
}

TEST_F(ReplaceChoice, ARelinkIsCompleteOnceAFileOfTheOfferedPartitionIsSelected)
{
    IReplaceDialogs::SRequest request = Request(IReplaceDialogs::MODE_RELINK_SOUND);
    // Index 9 lies beyond the three partitions and drops out, which leaves position 0 for PIANO
    // and position 1 for SAMPLES.
    request.partitions = {PIANO, SAMPLES, 9};
    CReplaceChoice choice(m_command, request);
    const wxArrayString names = choice.GetPartitionNames();
    ASSERT_EQ(names.size(), 2u) << "a partition the instrument lacks is left out";
    EXPECT_EQ(names[0], "Piano");
    EXPECT_EQ(names[1], "Samp Lib");
    EXPECT_EQ(choice.GetPartitionPosition(), 0);
    ASSERT_EQ(choice.GetRows().size(), 1u);
    EXPECT_EQ(choice.GetRows()[0].location, SFileLocation(PIANO, 0, 3));
    // Bank and file are both called "Grand", so the start and the end of the row are checked
    // separately, each with its two blanks.
    EXPECT_TRUE(choice.GetRows()[0].text.StartsWith("Grand  ")) << "the bank's label leads: "
                                                                << choice.GetRows()[0].text;
    EXPECT_TRUE(choice.GetRows()[0].text.EndsWith("  Grand")) << choice.GetRows()[0].text;
    EXPECT_FALSE(choice.IsActionEnabled());
    choice.Select({PIANO, 0, 3});
    EXPECT_TRUE(choice.IsActionEnabled());
    EXPECT_EQ(choice.GetSelection().location, SFileLocation(PIANO, 0, 3));

    // Another partition drops the selection made in the first.
    choice.SetPartitionPosition(1);
    // Positions count within the offered list: position 1 is partition 2 here.
    EXPECT_EQ(choice.GetPartition(), SAMPLES);
    EXPECT_FALSE(choice.IsActionEnabled());
    EXPECT_TRUE(choice.GetRows().empty());
    choice.SetPartitionPosition(7);
    EXPECT_EQ(choice.GetPartition(), SAMPLES) << "a position beyond the list is ignored";
}

// A model whose partitions name none of the partitions that use their files still speaks of
// them in whole words: the texts never have a blank where a noun belongs.
TEST(ReplaceChoiceTexts, EveryModeNamesItsFilesWholeOnAModelWithoutLinkedNouns)
{
    ASSERT_EQ(Orsk::Product::SelectProduct(Orsk::Product::SCaps{7, 500, 1, 10, 0}), 0) << "Fennik 3";
    Sorvel::Test::CPartitionsCommand command;
    command.AddPartition("Program", {}, {"1"});
    command.AddPartition("Piano", {}, {"Grand"});
    for (const IReplaceDialogs::EMode mode : {IReplaceDialogs::MODE_SUBSTITUTE, IReplaceDialogs::MODE_RELINK_SOUND,
                                              IReplaceDialogs::MODE_RELINK_DEPENDENCY}) {
        IReplaceDialogs::SRequest request;
        request.partition = 1;
        request.partitions = {1};
        request.mode = mode;
        request.name = "Old";
        request.noun = "program";
        const wxString message = CReplaceChoice(command, request).GetMessage();
        SCOPED_TRACE(message.ToStdString());
        // Traces an empty noun would leave: doubled blanks, a blank before the full stop, or two
        // words meeting where the noun belongs.
        for (const char* broken : {"  ", " .", "the affected to", "all using"})
            EXPECT_FALSE(message.Contains(broken)) << broken;
    }
}
