/*
 * Takes a dialog built on the shared transcode base through one conversion that is cancelled
 * midway. The dialog's buttons call the base's SubmitFiles and CancelTranscode, and the base
 * answers through the overridden hooks for status text, progress and control state. The test
 * clicks the submit button and pumps events until the first progress above zero runs a hook that
 * clicks Cancel. It then pumps on until the dialog is idle and checks what the user would see and
 * that the scratch folder holds no converted copy.
 */
#include <functional>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/util/soundtransfer/dlgtranscodebase.h"
#include "orsk/filemanager/util/soundtransfer/sampleconversion.h"
#include "orsk/product/currentproduct.h"
#include "tests/orsk/codec/samplefiles.h"
#include "tests/support/eventpump.h"
#include "tests/support/partitionscommand.h"
#include "tests/support/scriptedprompt.h"
#include "tests/support/windowtest.h"

using namespace Orsk::FileManager;
using namespace Orsk::FileManager::Util;
using namespace Sorvel::Test;

namespace Sorvel::Test {
wxApp* MakeWindowTestApp() { return new wxApp; }
}

namespace {

// Counting up from wxID_HIGHEST keeps these ids clear of the stock ones, such as the wxID_CANCEL
// that the other button uses.
constexpr int ID_STATUS = wxID_HIGHEST + 1;
constexpr int ID_GAUGE = wxID_HIGHEST + 2;
constexpr int ID_SUBMIT = wxID_HIGHEST + 3;

// A download dialog as the bank-download and substitute dialogs build theirs on the shared
// base: a status line, a progress bar, a button that starts and one that cancels.
class CTranscodeDialog : public wxDialog, public CDlgTranscodeBase {
public:
    CTranscodeDialog(ICommandEx& command, Orsk::Prompt::IPrompt& prompt, const CLocalFileCollection& files)
        : wxDialog(nullptr, wxID_ANY, "Sample Download"), CDlgTranscodeBase(command, 0, prompt, CreatorOf("Sorvel", 1)),
          m_files(files)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(this, ID_STATUS, "Choose samples to download"), 0, wxALL | wxEXPAND, 10);
        sizer->Add(new wxGauge(this, ID_GAUGE, 100, wxDefaultPosition, wxSize(400, -1)), 0, wxALL | wxEXPAND, 10);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        buttons->Add(new wxButton(this, ID_SUBMIT, "Download"), 0, wxALL, 10);
        buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 10);
        sizer->Add(buttons, 0, wxALIGN_RIGHT);
        SetSizerAndFit(sizer);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SubmitFiles(m_files); }, ID_SUBMIT);
        // The handler does not call Skip(), so wxDialog's own handling of wxID_CANCEL, which would
        // close the dialog, does not run. The dialog stays open after a cancel, and a click while
        // idle does nothing.
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            if (IsBusy())
                CancelTranscode();
        }, wxID_CANCEL);
    }

    void OnTranscodeProgress(int percent) override
    {
        // The gauge moves before the hook below runs: the other way round, a reset to 0 made
        // during the hook would be overwritten with this percentage.
        static_cast<wxGauge*>(FindWindow(ID_GAUGE))->SetValue(percent);
        CDlgTranscodeBase::OnTranscodeProgress(percent);
        if (percent > 0 && m_atFirstProgress) {
            // Run while the conversion is certainly still going: a busy machine may finish
            // both files before a pump of the test's own gets to look.
            auto once = std::move(m_atFirstProgress);
            // Cleared before the call because the hook lets events run, and a further progress
            // report could come back in here. A moved-from std::function has no specified state,
            // so the explicit nullptr is what makes the hook run at most once.
            m_atFirstProgress = nullptr;
            once();
        }
    }

    wxString Status() const { return static_cast<wxStaticText*>(FindWindow(ID_STATUS))->GetLabel(); }
    int Progress() const { return static_cast<wxGauge*>(FindWindow(ID_GAUGE))->GetValue(); }

    int m_readyCount = 0;
    std::function<void()> m_atFirstProgress;

protected:
    void ShowStatus(const wxString& text) override { static_cast<wxStaticText*>(FindWindow(ID_STATUS))->SetLabel(text); }
    // Only the submit button is switched, so Cancel stays clickable during a conversion. Enabling
    // also empties the gauge, which is why the test reads a progress of 0 at the end.
    void EnableControls(bool enable) override
    {
        FindWindow(ID_SUBMIT)->Enable(enable);
        if (enable)
            static_cast<wxGauge*>(FindWindow(ID_GAUGE))->SetValue(0);
    }
    void OnFilesReady(CLocalFileCollection*) override { ++m_readyCount; }

private:
    CLocalFileCollection m_files;
};

void Click(wxWindow* button)
{
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    // ProcessEvent runs the bound handler before it returns, so a test can check the effect of a
    // click on its next line.
    button->GetEventHandler()->ProcessEvent(click);
}

} // namespace

// The dialog shows the conversion's progress with its Download button off; Cancel stops it,
// the dialog is usable again and no converted file is left.
TEST(TranscodeDialog, ShowsProgressAndCancels)
{
    ASSERT_EQ(Orsk::Product::SelectProduct({46, 100, 1, 10, 0}), 0);
    CScratchFolder folder;
    const wxString temp = folder.Path("tmp");
    Orsk::FileSystem::MakeDir(temp);
    // Set before the conversion starts, so that temporary files land inside the scratch folder,
    // where the folder.List() check below can see them.
    wxSetEnv("TMPDIR", temp);
    CLocalFileCollection files;
    files.Add(WriteSample(folder, "Strings.usmp3", Orsk::Codec::SCodecFormat(3, 0, 2, 12), 200000));
    files.Add(WriteSample(folder, "Brass.usmp3", Orsk::Codec::SCodecFormat(3, 0, 2, 12), 200000));
    CPartitionsCommand command;
    command.AddPartition("Samp Lib");
    CScriptedPrompt prompt;
    prompt.ExpectMessage("Sample Conversion Required", Orsk::Prompt::ANSWER_YES);

    auto* dialog = new CTranscodeDialog(command, prompt, files);
    bool cancelled = false;
    dialog->m_atFirstProgress = [&] {
        EXPECT_TRUE(dialog->Status().StartsWith("Converting samples... ")) << dialog->Status();
        // Cancel first: taking the picture lets events run, and with them the conversion.
        Click(dialog->FindWindow(wxID_CANCEL));
        cancelled = true;
        EXPECT_FALSE(SaveScreenshot(dialog, "transcode-dialog-converting").empty());
    };
    dialog->Show();
    Click(dialog->FindWindow(ID_SUBMIT));
    ASSERT_TRUE(dialog->IsBusy());
    EXPECT_FALSE(dialog->FindWindow(ID_SUBMIT)->IsEnabled());
    // Both conditions are needed: cancelled is set while the conversion may still be winding down,
    // and an idle dialog alone could also mean that the hook never ran.
    ASSERT_TRUE(PumpUntil([&] { return cancelled && !dialog->IsBusy(); }, 60000));
    EXPECT_EQ(dialog->Status(), "Cancelled");
    EXPECT_TRUE(dialog->FindWindow(ID_SUBMIT)->IsEnabled());
    EXPECT_EQ(dialog->m_readyCount, 0);
    for (const std::string& path : folder.List())
        EXPECT_EQ(path.find(".usmp4"), std::string::npos) << path;
    EXPECT_EQ(dialog->Progress(), 0);
    EXPECT_FALSE(SaveScreenshot(dialog, "transcode-dialog-cancelled").empty());
    // A top-level window is only scheduled for deletion by Destroy(); draining the events
    // afterwards lets the deletion happen within the test.
    dialog->Destroy();
    Drain();
    wxUnsetEnv("TMPDIR");
}
