/*
 * Drives CDlgTranscodeBase without a window: CDialog overrides three hooks and records what they
 * are given. Files enter by SubmitFiles or BrowseFiles; if the selected product needs them
 * converted, the prompt asks first, and a yes starts a conversion whose end the tests await by
 * pumping events. Files that need no conversion, or have come through it, reach OnFilesReady.
 * Answers must be queued in the scripted prompt before the call that asks for them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/util/soundtransfer/dlgtranscodebase.h"
#include "orsk/filemanager/util/soundtransfer/sampleconversion.h"
#include "orsk/product/currentproduct.h"
#include "tests/orsk/codec/samplefiles.h"
#include "tests/support/eventpump.h"
#include "tests/support/partitionscommand.h"
#include "tests/support/scriptedprompt.h"

using namespace Orsk::FileManager;
using namespace Orsk::FileManager::Util;
using namespace Sorvel::Test;

namespace {

// For the product chosen in SetUp a kVariant4 sample is ready as it is, while a kVariant3 one
// leads to the conversion question and comes out as .usmp4.
const Orsk::Codec::SCodecFormat kVariant3(3, 0, 2, 12);
const Orsk::Codec::SCodecFormat kVariant4(4, 0, 2, 5);

// A download dialog without its window: what it would show and do.
class CDialog : public CDlgTranscodeBase {
public:
    CDialog(ICommandEx& command, Orsk::Prompt::IPrompt& prompt)
        : CDlgTranscodeBase(command, 0, prompt, CreatorOf("Sorvel", 1))
    {
    }

    std::vector<wxString> statuses;
    // One entry per EnableControls call: {false, true} is a conversion that began and ended, and
    // an empty list means the controls were left alone.
    std::vector<bool> enabled;
    // One inner list per OnFilesReady call, so the tests also see how often files were delivered.
    std::vector<std::vector<wxString>> ready;

protected:
    void ShowStatus(const wxString& text) override { statuses.push_back(text); }
    void EnableControls(bool enable) override { enabled.push_back(enable); }
    void OnFilesReady(CLocalFileCollection* files) override
    {
        std::vector<wxString> names;
        for (const CLocalFilePtr& file : *files)
            names.push_back(file->GetFullName());
        ready.push_back(names);
    }
};

class DlgTranscodeBase : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Orsk::Product::SelectProduct({46, 100, 1, 10, 0}), 0);
        m_command.AddPartition("Samp Lib");
    }

    bool WaitIdle() { return PumpUntil([&] { return !m_dialog.IsBusy(); }, 60000); }

    CScratchFolder m_folder;
    CPartitionsCommand m_command;
    CScriptedPrompt m_prompt;
    // Declared last because it is given the command and the prompt by reference and has to be
    // destroyed before them.
    CDialog m_dialog{m_command, m_prompt};
};

} // namespace

TEST_F(DlgTranscodeBase, FilesThatNeedNothingAreReadyAtOnce)
{
    CLocalFileCollection files;
    files.Add(WriteSample(m_folder, "a.usmp4", kVariant4));
    m_dialog.SubmitFiles(files);
    EXPECT_FALSE(m_dialog.IsBusy());
    EXPECT_TRUE(m_dialog.enabled.empty());
    EXPECT_EQ(m_dialog.ready, (std::vector<std::vector<wxString>>{{"a.usmp4"}}));
}

// While the conversion runs the dialog is busy with its controls off and shows the
// progress; at the end it is enabled again and gets the files.
TEST_F(DlgTranscodeBase, ADialogIsBusyWhileItsSamplesConvert)
{
    CLocalFileCollection files;
    files.Add(WriteSample(m_folder, "a.usmp4", kVariant4));
    files.Add(WriteSample(m_folder, "b.usmp3", kVariant3));
    // One question covers the whole submission although only b needs converting; a passes through,
    // and both arrive in one delivery in the order submitted.
    m_prompt.ExpectMessage("Sample Conversion Required", Orsk::Prompt::ANSWER_YES);
    m_dialog.SubmitFiles(files);
    EXPECT_TRUE(m_dialog.IsBusy());
    EXPECT_EQ(m_dialog.enabled, std::vector<bool>{false});
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(m_dialog.enabled, (std::vector<bool>{false, true}));
    EXPECT_EQ(m_dialog.ready, (std::vector<std::vector<wxString>>{{"a.usmp4", "b.usmp4"}}));
    EXPECT_EQ(m_dialog.statuses.front(), "Converting sample...");
    // The number of progress lines is not fixed here, so the 100% one is looked for anywhere in
    // the list.
    EXPECT_NE(std::find(m_dialog.statuses.begin(), m_dialog.statuses.end(), "Converting samples... 100%"),
              m_dialog.statuses.end());
    EXPECT_EQ(m_dialog.statuses.back(), "Conversion finished");
}

TEST_F(DlgTranscodeBase, BrowsingChoosesFilesForThePartition)
{
    const CLocalFilePtr old = WriteSample(m_folder, "old.usmp3", kVariant3);
    wxArrayString chosen;
    chosen.Add(old->GetFullPath());
    m_prompt.ExpectFiles("Sound Download", chosen);
    // A no ends the submission: nothing is converted and nothing is delivered.
    m_prompt.ExpectMessage("Sample Conversion Required", Orsk::Prompt::ANSWER_NO);
    m_dialog.BrowseFiles(false);
    EXPECT_EQ(m_prompt.GetFileChoices().at(0).mode, Orsk::Prompt::SFileChoice::CHOOSE_OPEN);
    EXPECT_FALSE(m_dialog.IsBusy());
    EXPECT_TRUE(m_dialog.ready.empty());

    m_prompt.ExpectFiles("Sound Download", {});  // the user cancels the chooser
    m_dialog.BrowseFiles(true);
    EXPECT_TRUE(m_dialog.ready.empty());
}

// A conversion that does not start says why twice and leaves the dialog idle; a cancelled
// one ends with the dialog enabled, its text shown and no files.
TEST_F(DlgTranscodeBase, FailuresAndCancelsDownloadNothing)
{
    // A model that converts by extension alone tries the file that is no sample.
    ASSERT_EQ(Orsk::Product::SelectProduct({38, 250, 1, 10, 0}), 0);
    CLocalFileCollection broken;
    broken.AddFile(m_folder.Write("broken.usmp", "no sample file"));
    m_prompt.ExpectMessage("Sample Conversion Required", Orsk::Prompt::ANSWER_YES);
    m_dialog.SubmitFiles(broken);
    EXPECT_FALSE(m_dialog.IsBusy());
    EXPECT_TRUE(m_dialog.enabled.empty());
    EXPECT_EQ(m_dialog.statuses, (std::vector<wxString>{"Converting sample...", "Decode error: Unable to open input file",
                                                         "Decode error: Unable to open input file"}));

    // The product selection is global and outlives the dialog's construction, so it has to go back
    // to the one that needs kVariant3 converted.
    ASSERT_EQ(Orsk::Product::SelectProduct({46, 100, 1, 10, 0}), 0);
    CLocalFileCollection big;
    // The sample is large so that the conversion is still running when the cancel arrives.
    big.Add(WriteSample(m_folder, "big.usmp3", kVariant3, 60000));
    m_prompt.ExpectMessage("Sample Conversion Required", Orsk::Prompt::ANSWER_YES);
    m_dialog.SubmitFiles(big);
    ASSERT_TRUE(m_dialog.IsBusy());
    m_dialog.CancelTranscode();
    ASSERT_TRUE(WaitIdle());
    // Exactly one pair, from the cancelled conversion: the broken file added nothing.
    EXPECT_EQ(m_dialog.enabled, (std::vector<bool>{false, true}));
    EXPECT_TRUE(m_dialog.ready.empty());
    EXPECT_EQ(m_dialog.statuses.back(), "Cancelled");
}
