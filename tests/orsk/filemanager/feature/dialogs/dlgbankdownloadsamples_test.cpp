// The bank download dialog while the samples it was given are converted to the model's
// newer format, under a virtual X server.
#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/stattext.h>

#include "orsk/filemanager/feature/dialogs/bankdownload/dlgbankdownload.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/soundtransfer/sampleconversion.h"
#include "orsk/product/currentproduct.h"
#include "tests/orsk/codec/samplefiles.h"
#include "tests/support/eventpump.h"
#include "tests/support/partitionscommand.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/scriptedprompt.h"
#include "tests/support/windowtest.h"

using namespace Orsk::FileManager;
using namespace Orsk::FileManager::Feature;
using Orsk::Protocol::FileTransfer::SPartitionInfo;

namespace {

// Both checks say yes to whatever they are given and leave the message as it came, so in this test
// no objection of theirs can keep the download button disabled.
class CAcceptingSamplesCommand : public Sorvel::Test::CPartitionsCommand {
public:
    bool CheckDownload(int, const CLocalFileCollection&, wxString&) override { return true; }
    bool CheckNewNames(const Locations&, const wxArrayString&, wxString&) override { return true; }
};

class BankDownloadSamples : public testing::Test {
protected:
    static wxString Label(wxWindow& dialog, int id)
    {
        return static_cast<wxStaticText*>(dialog.FindWindow(id))->GetLabel();
    }
    // Hands the event straight to the control's handler and returns once it has been handled. No
    // mouse is involved, so a disabled button gets its event too, which lets the test press Cancel
    // while it is greyed out.
    static void Click(wxWindow& dialog, int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(dialog.FindWindow(id));
        dialog.FindWindow(id)->GetEventHandler()->ProcessEvent(event);
    }

    Sorvel::Test::CScratchFolder m_scratch;
    CAcceptingSamplesCommand m_command;
    Sorvel::Test::CScriptedPrompt m_prompt;
    const Orsk::Codec::SEncoderInfo m_creator = Orsk::FileManager::Util::CreatorOf("Sorvel", 1);
};

} // namespace

TEST_F(BankDownloadSamples, DownloadAndCancelWaitForASampleConversion)
{
    ASSERT_EQ(Orsk::Product::SelectProduct(Orsk::Product::SCaps{46, 100, 30, 10, 0}), 0);
    m_command.AddPartition("Program", {}, {"A"});
    CPartition& samples = m_command.AddPartition("Samp Lib", {}, {"A", "B"});
    // The info is a copy, so the block size and the free blocks reach the partition only through
    // SetInfo.
    SPartitionInfo info = samples.GetInfo();
    info.eraseBlockSize = 65536;
    info.usage[SPartitionInfo::USAGE_FREE_BLOCKS] = 1000;
    samples.SetInfo(info);
    // wxWidgets takes its temporary folder from TMPDIR and passes over one that does not exist, so
    // the folder is made first. The variable holds for the whole process, hence the unset at the
    // end.
    const wxString temp = m_scratch.Path("tmp");
    ASSERT_TRUE(wxFileName::Mkdir(temp));
    wxSetEnv("TMPDIR", temp);
    wxArrayString paths;
    for (const char* name : {"Strings.usmp3", "Brass.usmp3"})
        paths.Add(Sorvel::Test::WriteSample(m_scratch, wxString("older/") + name,
                                            Orsk::Codec::SCodecFormat(3, 0, 2, 12), 200000)
                      ->GetFullPath());

    IBankDownloadDialog::SRequest request;
    // Index 1 is "Samp Lib", the second partition added.
    request.partition = 1;
    request.noun = "sample";
    CDlgBankDownload dialog(nullptr, m_command, m_prompt, m_creator, CLocalFileCollection(), request);
    dialog.Show();
    // Both answers are laid ready before the click, because the handler asks for the files and for
    // the conversion before Click returns.
    m_prompt.ExpectFiles("Sound Download", paths);
    m_prompt.ExpectMessage("Sample Conversion Required", Orsk::Prompt::ANSWER_YES);
    Click(dialog, CDlgBankDownload::ID_FILES);
    ASSERT_TRUE(dialog.IsBusy());
    EXPECT_EQ(Label(dialog, CDlgBankDownload::ID_WARNING), "Please wait for sample conversion to complete");
    EXPECT_TRUE(dialog.FindWindow(CDlgBankDownload::ID_WARNING)->IsShown());
    EXPECT_FALSE(dialog.FindWindow(CDlgBankDownload::ID_CANCEL)->IsEnabled());
    EXPECT_FALSE(dialog.FindWindow(CDlgBankDownload::ID_FOLDER)->IsEnabled());
    // Ending the dialog now would leave the conversion without its window: every way out
    // waits (an EndModal here would fail the test, the dialog not being modal).
    Click(dialog, CDlgBankDownload::ID_CANCEL);
    Click(dialog, CDlgBankDownload::ID_DOWNLOAD);
    // GetVeto is true only for an event that may be vetoed and was, so the permission is set
    // before the dialog sees it.
    wxCloseEvent close(wxEVT_CLOSE_WINDOW, dialog.GetId());
    close.SetEventObject(&dialog);
    close.SetCanVeto(true);
    dialog.GetEventHandler()->ProcessEvent(close);
    EXPECT_TRUE(close.GetVeto());
    // Only now: taking the picture lets events run, and the conversion may end meanwhile.
    EXPECT_FALSE(Sorvel::Test::SaveScreenshot(&dialog, "bank-download-converting-samples").empty());

    // The dialog learns of the conversion's end through events, so they are pumped until it is no
    // longer busy or the limit runs out.
    ASSERT_TRUE(Sorvel::Test::PumpUntil([&] { return !dialog.IsBusy(); }, 60000));
    EXPECT_EQ(Label(dialog, CDlgBankDownload::ID_SOURCE_TEXT), "2 samples");
    EXPECT_TRUE(dialog.FindWindow(CDlgBankDownload::ID_CANCEL)->IsEnabled());
    // The size is asserted before At(0) is read. The extension tells the converted files from the
    // chosen ones: usmp3 files went in, and usmp4 is what will be downloaded.
    ASSERT_EQ(dialog.GetFilesToDownload().Size(), 2u);
    EXPECT_EQ(dialog.GetFilesToDownload().At(0)->GetExt(), "usmp4");
    EXPECT_TRUE(dialog.FindWindow(CDlgBankDownload::ID_DOWNLOAD)->IsEnabled());
    EXPECT_FALSE(Sorvel::Test::SaveScreenshot(&dialog, "bank-download-samples-converted").empty());
    wxUnsetEnv("TMPDIR");
}
