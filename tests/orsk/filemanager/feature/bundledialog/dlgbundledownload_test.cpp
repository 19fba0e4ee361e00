/*
 * Drives the bundle download wizard the way a user would, by sending events to its real controls,
 * and checks the labels, the enabled buttons and the answer it returns. A test first shapes the
 * banks, the samples and the bundle through the inherited fixture and only then opens the dialog,
 * which is built from that setup. Choices can be made without showing the dialog; for a modal run
 * the closing click is queued beforehand, because ShowModal blocks. The last test reaches the
 * dialog through the wizard hook instead of building it itself.
 */
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/testing.h>

#include "orsk/filemanager/feature/bundledialog/bankselectionpage.h"
#include "orsk/filemanager/feature/bundledialog/bundlewizard.h"
#include "orsk/filemanager/feature/bundledialog/dlgbundledownload.h"
#include "orsk/filemanager/util/autodelete/autodeletepage.h"
#include "tests/orsk/filemanager/feature/bundledialog/fit/bundlefitfixture.h"
#include "tests/support/recordinglauncher.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/windowtest.h"

using namespace Sorvel::Test;
using Dialog = Orsk::FileManager::Feature::BundleDialog::CDlgBundleDownload;
using Page = Orsk::FileManager::Feature::BundleDialog::CBankSelectionPage;

namespace Sorvel::Test {
wxApp* MakeWindowTestApp() { return new wxApp; }
}

namespace {

class BundleWizard : public CBundleFitFixture {
protected:
    // The dialog lives on the heap and the test has to end it with Close. With the default of -1
    // no bank is asked for, and the wizard then settles on bank 0.
    Dialog* Open(int preferredBank = -1, bool replace = false)
    {
        return new Dialog(nullptr, Setup(preferredBank), "/bundles/Evening Set.ub4b", "pianos/samples", replace,
                          m_launcher);
    }
    // The cast is not checked, so the id has to belong to a control of type T.
    template <typename T>
    static T* Find(wxWindow* dialog, int id)
    {
        return static_cast<T*>(dialog->FindWindow(id));
    }
    // Sends the event straight to the control's handler. That works on a disabled button too, so a
    // test can check that the wizard itself ignores a click that makes no sense.
    static void Click(wxWindow* dialog, int id)
    {
        wxWindow* control = dialog->FindWindow(id);
        ASSERT_NE(control, nullptr);
        wxCommandEvent event(wxEVT_BUTTON, id);
        if (auto* radio = dynamic_cast<wxRadioButton*>(control)) {
            // SetValue changes the button without sending an event, so the event a user's click
            // would cause is sent by hand.
            radio->SetValue(true);
            event.SetEventType(wxEVT_RADIOBUTTON);
        }
        event.SetEventObject(control);
        control->GetEventHandler()->ProcessEvent(event);
    }
    static void ChooseBank(wxWindow* dialog, int bank)
    {
        auto* choice = Find<wxChoice>(dialog, Page::ID_BANK);
        // SetSelection is silent as well; without the event below the page would not learn of the
        // new bank. The bank number doubles as the index in the list.
        choice->SetSelection(bank);
        wxCommandEvent event(wxEVT_CHOICE, Page::ID_BANK);
        event.SetEventObject(choice);
        event.SetInt(bank);
        choice->GetEventHandler()->ProcessEvent(event);
    }
    // The text as shown, with the breaks of its wrapping taken out.
    static wxString Label(wxWindow* dialog, int id)
    {
        wxString label = dialog->FindWindow(id)->GetLabel();
        label.Replace("\n", " ");
        return label;
    }
    static void Close(Dialog* dialog)
    {
        // Destroy only marks a top-level window for deletion. Draining the events lets that happen
        // before the next test begins.
        dialog->Destroy();
        Drain();
    }

    // Handed to each dialog in place of something that really opens documents; it keeps the paths,
    // so tests can read the lists that were written.
    CRecordingLauncher m_launcher;
};

} // namespace

// A bundle that fits everywhere: one page whose Download ends the wizard at once.
TEST_F(BundleWizard, OnePageWhenEverythingFits)
{
    FillBank(0, 3);
    MakeBundle(2, 0);
    Dialog* dialog = Open();
    EXPECT_EQ(dialog->GetTitle(), "Program Bundle Download");
    EXPECT_EQ(Label(dialog, Dialog::ID_NEXT_BUTTON), "Download");
    EXPECT_TRUE(dialog->FindWindow(Dialog::ID_NEXT_BUTTON)->IsEnabled());
    EXPECT_FALSE(dialog->FindWindow(Dialog::ID_PREVIOUS_BUTTON)->IsShown());
    EXPECT_FALSE(dialog->FindWindow(Page::ID_PAGE_COUNT)->IsShown());
    EXPECT_EQ(Find<wxChoice>(dialog, Page::ID_BANK)->GetString(0), "A (3 programs)");
    EXPECT_EQ(Label(dialog, Page::ID_SOURCE_NAME), "Evening Set");
    EXPECT_EQ(Label(dialog, Page::ID_RESULT_TEXT), "Add the bundled Programs to Bank A, keeping the existing Programs");
    EXPECT_FALSE(SaveScreenshot(dialog, "bundle-wizard-one-page").empty());

    // The click is queued first and runs inside the modal loop that ShowModal starts. Placed after
    // ShowModal it would never be reached.
    dialog->CallAfter([dialog] { Click(dialog, Dialog::ID_NEXT_BUTTON); });
    EXPECT_EQ(dialog->ShowModal(), wxID_OK);
    EXPECT_FALSE(dialog->IsReplaceMode());
    EXPECT_EQ(dialog->GetSelectedBank(), 0);
    EXPECT_FALSE(dialog->IsDownloadOnly());

    // The same dialog is shown a second time to check the cancel path, as neither ending destroys
    // it.
    dialog->CallAfter([dialog] { Click(dialog, Dialog::ID_CANCEL_BUTTON); });
    EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
    Close(dialog);
}

// Programs that do not fit the preferred bank block Download until another bank or the
// replace mode makes room.
TEST_F(BundleWizard, AShortBankBlocksDownload)
{
    // Seven programs are there and three are to come, which makes ten; a shortage of 2 means that
    // the bank holds 8.
    FillBank(0, 7);
    MakeBundle(3, 0);
    Dialog* dialog = Open(0);
    EXPECT_EQ(Label(dialog, Page::ID_RESULT_TEXT), "Bank A requires 2 additional free Program locations");
    EXPECT_FALSE(dialog->FindWindow(Dialog::ID_NEXT_BUTTON)->IsEnabled());
    EXPECT_FALSE(SaveScreenshot(dialog, "bundle-wizard-short-bank").empty());

    ChooseBank(dialog, 1);
    EXPECT_TRUE(dialog->FindWindow(Dialog::ID_NEXT_BUTTON)->IsEnabled());
    // Going back has to block Download again, so the fit is worked out anew for each change and
    // not just once.
    ChooseBank(dialog, 0);
    EXPECT_FALSE(dialog->FindWindow(Dialog::ID_NEXT_BUTTON)->IsEnabled());
    // In replace mode the seven old programs no longer count, and three fit into eight.
    Click(dialog, Page::ID_REPLACE);
    EXPECT_EQ(Label(dialog, Page::ID_RESULT_TEXT), "Replace all Programs in Bank A with the bundled Programs");
    EXPECT_TRUE(dialog->FindWindow(Dialog::ID_NEXT_BUTTON)->IsEnabled());

    dialog->CallAfter([dialog] { Click(dialog, Dialog::ID_NEXT_BUTTON); });
    EXPECT_EQ(dialog->ShowModal(), wxID_OK);
    EXPECT_TRUE(dialog->IsReplaceMode());
    EXPECT_EQ(dialog->GetSelectedBank(), 0);
    Close(dialog);
}

// Samples beyond the free space give the wizard its second page.
TEST_F(BundleWizard, TwoPagesWhenSamplesNeedRoom)
{
    // The bundle brings three blocks of samples, while Brass and Choir take up three each. The
    // free space set below is too small for the new ones, and that is what adds the page about
    // deleting.
    MakeBundle(1, 3 * kBlock);
    AddSample(0, "Brass", 3 * kBlock);
    AddSample(1, "Choir", 3 * kBlock);
    SetSampleSpace(1, 6, 0);
    Dialog* dialog = Open();
    EXPECT_EQ(Label(dialog, Dialog::ID_NEXT_BUTTON), "Next");
    EXPECT_TRUE(dialog->FindWindow(Page::ID_PAGE_COUNT)->IsShown());
    EXPECT_TRUE(dialog->FindWindow(Dialog::ID_PREVIOUS_BUTTON)->IsShown());
    // Shown but disabled on the first of two pages, whereas a wizard with a single page hides the
    // button.
    EXPECT_FALSE(dialog->FindWindow(Dialog::ID_PREVIOUS_BUTTON)->IsEnabled());
    EXPECT_EQ(Label(dialog, Dialog::ID_LIST_BUTTON), "Show Bundle Contents...");
    EXPECT_FALSE(SaveScreenshot(dialog, "bundle-wizard-page-1-of-2").empty());

    // The button is disabled, but the event still reaches the handler, which must not leave page
    // 0.
    Click(dialog, Dialog::ID_PREVIOUS_BUTTON);
    EXPECT_EQ(dialog->GetCurrentPage(), 0);
    Click(dialog, Dialog::ID_NEXT_BUTTON);
    EXPECT_EQ(dialog->GetCurrentPage(), 1);
    EXPECT_EQ(Label(dialog, Dialog::ID_NEXT_BUTTON), "Download");
    EXPECT_TRUE(dialog->FindWindow(Dialog::ID_PREVIOUS_BUTTON)->IsEnabled());
    EXPECT_EQ(Label(dialog, Dialog::ID_LIST_BUTTON), "Show Auto Delete List...");
    // The second page starts out without deleting anything; only the automatic option below turns
    // this off.
    EXPECT_TRUE(dialog->IsDownloadOnly());
    EXPECT_FALSE(SaveScreenshot(dialog, "bundle-wizard-page-2-of-2").empty());

    Click(dialog, Orsk::FileManager::Util::CAutoDeletePage::ID_OPTION_AUTOMATIC);
    EXPECT_FALSE(dialog->IsDownloadOnly());
    Click(dialog, Dialog::ID_LIST_BUTTON);
    ASSERT_EQ(m_launcher.documents.size(), 1u);
    Click(dialog, Dialog::ID_PREVIOUS_BUTTON);
    EXPECT_EQ(dialog->GetCurrentPage(), 0);
    Click(dialog, Dialog::ID_NEXT_BUTTON);
    // The same button that led from page 0 to page 1 now ends the wizard, because page 1 is the
    // last.
    dialog->CallAfter([dialog] { Click(dialog, Dialog::ID_NEXT_BUTTON); });
    EXPECT_EQ(dialog->ShowModal(), wxID_OK);
    Close(dialog);
}

// The content list names every file of the bundle, the programs first; its file and its
// title are the bundle's own name, not the folder it was unpacked into.
TEST_F(BundleWizard, TheContentListOpens)
{
    // Two times 1048576 bytes have to appear as "2.0 MB" in the list.
    MakeBundle(1, 2 * 1048576, {"Samp Lib/0/Violin.usmp4"});
    Dialog* dialog = Open();
    Click(dialog, Dialog::ID_LIST_BUTTON);
    ASSERT_EQ(m_launcher.documents.size(), 1u);
    EXPECT_TRUE(m_launcher.documents[0].EndsWith("/Evening Set - Contents.html")) << m_launcher.documents[0];
    const std::string page = ReadFile(m_launcher.documents[0]);
    EXPECT_NE(page.find("Contents of Evening Set.ub4b"), std::string::npos) << page;
    const std::size_t program = page.find("<td>Song0</td>");
    const std::size_t sample = page.find("<td>Strings</td>");
    ASSERT_NE(program, std::string::npos) << page;
    ASSERT_NE(sample, std::string::npos) << page;
    // Compares where the two names stand in the page, which is how the test sees that programs
    // come before samples.
    EXPECT_LT(program, sample);
    EXPECT_NE(page.find("<td>2.0 MB</td>"), std::string::npos);
    EXPECT_NE(page.find("<td>Violin</td>"), std::string::npos);
    Close(dialog);
}

// A sound nobody can provide stops the wizard before it is shown.
TEST_F(BundleWizard, AnUnreadableBundleAborts)
{
    MakeBundle(1, 0, {"Samp Lib/0/Nowhere.usmp4"});
    Dialog* dialog = nullptr;
    // The message appears while the constructor runs, so the expected answer has to be in place
    // around Open. The dialog still exists afterwards, and ShowModal returns wxID_ABORT without a
    // click.
    wxTEST_DIALOG(dialog = Open(), wxExpectModal<wxMessageDialog>(wxID_OK));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->ShowModal(), wxID_ABORT);
    Close(dialog);
}

// The bundle download asks through the hook: the user's choices come back as its answer.
TEST_F(BundleWizard, TheHookAnswersWithTheUsersChoices)
{
    using Orsk::FileManager::Feature::IBundleWizard;
    FillBank(0, 3);
    MakeBundle(2, 0);
    // Bank 1 is the preferred one and, unlike bank 0, is not what the wizard picks by itself, so
    // finding it in the answer shows that the request was followed.
    const CBankFitCheck::SSetup setup = Setup(1);
    IBundleWizard::SRequest request;
    request.command = setup.command;
    request.restore = setup.restore;
    request.tree = setup.tree;
    request.bundleFile = "/bundles/Evening Set.ub4b";
    request.bundleName = setup.bundleTitle;
    request.itemNoun = setup.itemNoun;
    request.dependencyNouns = "pianos/samples";
    request.contentVersion = setup.contentVersion;
    request.target = setup.target;
    request.replaceByDefault = true;
    Orsk::FileManager::Feature::BundleDialog::CBundleWizard wizard(nullptr, m_launcher);
    struct SCase {
        int button;
        IBundleWizard::EResult result;
    };
    for (const SCase& c : {SCase{Dialog::ID_NEXT_BUTTON, IBundleWizard::WIZARD_DOWNLOAD},
                           SCase{Dialog::ID_CANCEL_BUTTON, IBundleWizard::WIZARD_CANCEL}}) {
        SCOPED_TRACE(c.button);
        // The dialog is only created inside Ask, so there is no pointer to it yet. The click is
        // queued on the application and looks for the modal wizard among the open windows once it
        // runs.
        wxTheApp->CallAfter([id = c.button] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<Dialog*>(window); dialog != nullptr && dialog->IsModal())
                    Click(dialog, id);
        });
        const IBundleWizard::SAnswer answer = wizard.Ask(request);
        EXPECT_EQ(answer.result, c.result);
        // The choices are filled in for both buttons, also after a cancel; only the result
        // differs.
        EXPECT_TRUE(answer.replace);
        EXPECT_EQ(answer.bank, 1);
        EXPECT_FALSE(answer.downloadOnly);
        // Lets windows waiting for deletion go, so that the next round does not come across the
        // old dialog.
        Drain();
    }
}
