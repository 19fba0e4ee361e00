// The bank download dialog under a virtual X server, driven by its control ids: what it
// shows for each source, the switch to every bank, the details, and how it ends.
#include <functional>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include "orsk/filemanager/feature/dialogs/bankdownload/dlgbankdownload.h"
#include "orsk/filemanager/feature/dialogs/bankdownload/treectrlbank.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/soundtransfer/sampleconversion.h"
#include "orsk/product/currentproduct.h"
#include "orsk/protocol/filetransfer/file.h"
#include "programconverter/definitions/brallo3.h"
#include "programconverter/image/programimage.h"
#include "programconverter/service/programconverter.h"
#include "tests/support/containerwriter.h"
#include "tests/support/partitionscommand.h"
#include "tests/support/recordinglauncher.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/scriptedprompt.h"
#include "tests/support/windowsapp.h"
#include "tests/support/windowtest.h"

using namespace Orsk::FileManager;
using namespace Orsk::FileManager::Feature;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Orsk::Protocol::FileTransfer::SPartitionInfo;

namespace {

// Live partitions whose download check accepts everything.
class CAcceptingCommand : public Sorvel::Test::CPartitionsCommand {
public:
    // Leaves the message untouched, so the warnings the tests read come from the dialog's own
    // reckoning of banks and free locations, not from this check.
    bool CheckDownload(int, const CLocalFileCollection&, wxString&) override { return true; }
    bool CheckNewNames(const Locations&, const wxArrayString&, wxString&) override { return true; }
    // Where the folder chooser is expected to open; SetUp points it at the scratch folder.
    wxString GetWorkingFolder() override { return m_folder; }
    wxString m_folder;
};

// Runs a hook before each message box is answered: what the user does while the box is up.
class CHookedPrompt : public Sorvel::Test::CScriptedPrompt {
public:
    // The hook runs synchronously inside the code that raised the box, so it can click in the
    // dialog while that code is still waiting for its answer.
    Orsk::Prompt::EAnswer ShowMessage(const Orsk::Prompt::SMessage& message) override
    {
        // Calling an empty std::function throws, and most tests set no hook.
        if (m_onMessage)
            m_onMessage(message);
        return CScriptedPrompt::ShowMessage(message);
    }
    std::function<void(const Orsk::Prompt::SMessage&)> m_onMessage;
};

class BankDownloadDialog : public testing::Test {
protected:
    void SetUp() override
    {
        // The product is chosen before the partition is set up; a result other than 0 ends the
        // test here.
        ASSERT_EQ(Orsk::Product::SelectProduct(Orsk::Product::SCaps{46, 100, 30, 10, 0}), 0);
        CPartition& programs = m_command.AddPartition("Program", {}, {"A", "B", "C", "D"});
        // Four banks of four locations in 400 free blocks of 1 KB.
        SPartitionInfo info = programs.GetInfo();
        // GetInfo is copied, changed and handed back through SetInfo. Four banks of four make 16
        // locations.
        for (size_t bank = 0; bank < 4; ++bank)
            info.banks[bank].size = 4;
        info.eraseBlockSize = 1024;
        // 400 blocks of 1024 bytes are 409600 bytes, far more than these small files need, so a
        // refusal in these tests is about locations and not about memory.
        info.usage[SPartitionInfo::USAGE_FREE_BLOCKS] = 400;
        programs.SetInfo(info);
        // "Held 0" and "Held 1" take the first two locations of bank A, leaving it two free and
        // the other banks empty.
        for (int location = 0; location < 2; ++location) {
            const CFile record(SFileLocation(0, 0, location), wxString::Format("Held %d", location), 1, 100,
                               Orsk::FileStream::STypeCode("ub4p"), wxDateTime((time_t)1700000000), 600, 0, 1, 0);
            ASSERT_EQ(programs.AddFile(record), 0);
        }
        m_command.m_folder = m_scratch.GetPath();
        // The converter is a single instance shared by the process, so every test points it at its
        // own prompt and launcher. Its boxes then reach the script and the hook.
        programConverter::CProgramConverter::GetInstance().SetPrompt(m_prompt);
        programConverter::CProgramConverter::GetInstance().SetLauncher(m_launcher);
    }

    // count programs in the folder, recording bank 0.
    wxString Folder(const wxString& name, int count)
    {
        // Names count from 1 and locations from 0: "Song 1" records location 0. A count above 4
        // therefore names locations beyond a bank's size.
        for (int i = 1; i <= count; ++i)
            Sorvel::Test::WriteContainer(m_scratch.Path(name + wxString::Format("/Song %d.ub4p", i)),
                                         Sorvel::Test::SContainerFile{"ub4p", 0, i - 1, 1, "song"});
        return m_scratch.Path(name);
    }

    CLocalFileCollection Files(const wxString& folder)
    {
        CLocalFileCollection files;
        files.AddPath(folder, CLocalFileCollection::ADD_TREE);
        return files;
    }

    // Opens on the third bank, which is empty, unless a test asks for another. The dialog works on
    // the fixture's command and prompt, which outlive it. The noun is what its title and counts
    // are built from, as in "Program Download" and "3 programs".
    std::unique_ptr<CDlgBankDownload> Dialog(const CLocalFileCollection& files, int bank = 2)
    {
        IBankDownloadDialog::SRequest request;
        request.partition = 0;
        request.bank = bank;
        request.noun = "program";
        return std::make_unique<CDlgBankDownload>(nullptr, m_command, m_prompt, m_creator, files, request);
    }

    // The id must belong to an existing control of type T; otherwise the cast yields null and
    // there is nothing to refer to.
    template <class T> static T& Control(wxWindow& dialog, int id) { return *dynamic_cast<T*>(dialog.FindWindow(id)); }
    static wxString Label(wxWindow& dialog, int id) { return Control<wxStaticText>(dialog, id).GetLabel(); }

    // Delivers the event synchronously but does not change the control itself. A caller that
    // simulates a choice sets the control's value first, then sends the event with the same
    // selection.
    static void Send(wxWindow& dialog, wxEventType type, int id, int selection = -1)
    {
        wxCommandEvent event(type, id);
        event.SetEventObject(dialog.FindWindow(id));
        event.SetInt(selection);
        dialog.FindWindow(id)->GetEventHandler()->ProcessEvent(event);
    }
    static void Click(wxWindow& dialog, int id) { Send(dialog, wxEVT_BUTTON, id); }
    static void Choose(wxWindow& dialog, int radio)
    {
        // SetValue emits no event, so the dialog learns of the switch only from the one sent next.
        Control<wxRadioButton>(dialog, radio).SetValue(true);
        Send(dialog, wxEVT_RADIOBUTTON, radio, 1);
    }

    Sorvel::Test::CScratchFolder m_scratch;
    CAcceptingCommand m_command;
    CHookedPrompt m_prompt;
    Sorvel::Test::CRecordingLauncher m_launcher;
    const Orsk::Codec::SEncoderInfo m_creator = Orsk::FileManager::Util::CreatorOf("Sorvel", 1);
};

} // namespace

wxApp* Sorvel::Test::MakeWindowTestApp() { return new Sorvel::Test::CWindowsApp; }

TEST_F(BankDownloadDialog, WithoutFilesItAsksForSomeAndAFolderFillsIt)
{
    const auto dialog = Dialog(CLocalFileCollection());
    EXPECT_EQ(dialog->GetTitle(), "Program Download");
    EXPECT_EQ(Label(*dialog, CDlgBankDownload::ID_SOURCE_TEXT), "Please browse for programs to download.");
    EXPECT_TRUE(dialog->FindWindow(CDlgBankDownload::ID_FILES)->IsShown());
    EXPECT_TRUE(dialog->FindWindow(CDlgBankDownload::ID_FOLDER)->IsShown());
    EXPECT_FALSE(dialog->FindWindow(CDlgBankDownload::ID_DETAILS)->IsEnabled());
    EXPECT_FALSE(dialog->FindWindow(CDlgBankDownload::ID_DOWNLOAD)->IsEnabled());
    // The reference is used again after the folder is loaded, so the dialog must refill this
    // control rather than replace it.
    wxChoice& banks = Control<wxChoice>(*dialog, CDlgBankDownload::ID_BANKS);
    ASSERT_EQ(banks.GetCount(), 4u);
    EXPECT_EQ(banks.GetString(0), "A (2 programs)");
    EXPECT_EQ(banks.GetString(1), "B (0 programs)");
    // The requested bank 2 is selected although there are no files yet.
    EXPECT_EQ(banks.GetSelection(), 2);
    EXPECT_FALSE(dialog->FindWindow(CDlgBankDownload::ID_WARNING)->IsShown());
    EXPECT_FALSE(Sorvel::Test::SaveScreenshot(dialog.get(), "bank-download-empty").empty());

    // The expectation comes before the click, because the click opens the chooser and reads its
    // answer before it returns.
    m_prompt.ExpectFolder("Please select the bank folder", Folder("three", 3));
    Click(*dialog, CDlgBankDownload::ID_FOLDER);
    ASSERT_EQ(m_prompt.GetFolderChoices().size(), 1u);
    // The chooser started in the command's working folder.
    EXPECT_EQ(m_prompt.GetFolderChoices()[0].folder, m_scratch.GetPath());
    EXPECT_EQ(Label(*dialog, CDlgBankDownload::ID_SOURCE_TEXT), "3 programs");
    EXPECT_FALSE(dialog->FindWindow(CDlgBankDownload::ID_FILES)->IsShown());
    EXPECT_FALSE(dialog->FindWindow(CDlgBankDownload::ID_BROWSE_LABEL)->IsShown());
    EXPECT_TRUE(dialog->FindWindow(CDlgBankDownload::ID_DETAILS)->IsEnabled());
    // Bank C is empty, so three files fit in its four locations.
    EXPECT_TRUE(dialog->FindWindow(CDlgBankDownload::ID_DOWNLOAD)->IsEnabled());

    // The details show the files; bank A has room for only two more.
    Click(*dialog, CDlgBankDownload::ID_DETAILS);
    EXPECT_TRUE(dialog->AreDetailsShown());
    EXPECT_EQ(Control<wxButton>(*dialog, CDlgBankDownload::ID_DETAILS).GetLabel(), "Hide Details <<");
    EXPECT_EQ(Label(*dialog, CDlgBankDownload::ID_DETAILS_SUMMARY), "3 programs to download:");
    EXPECT_EQ(dialog->GetTree()->GetCount(), 3u);
    // As with the radio buttons, setting the selection is silent and the event has to follow.
    banks.SetSelection(0);
    Send(*dialog, wxEVT_CHOICE, CDlgBankDownload::ID_BANKS, 0);
    // Three files against 4 - 2 = 2 free locations leave one short.
    EXPECT_EQ(Label(*dialog, CDlgBankDownload::ID_WARNING), "Bank requires 1 additional free location.");
    EXPECT_TRUE(dialog->FindWindow(CDlgBankDownload::ID_WARNING_ICON)->IsShown());
    EXPECT_FALSE(dialog->FindWindow(CDlgBankDownload::ID_DOWNLOAD)->IsEnabled());
    EXPECT_FALSE(Sorvel::Test::SaveScreenshot(dialog.get(), "bank-download-details-short").empty());

    Click(*dialog, CDlgBankDownload::ID_DETAILS);
    EXPECT_FALSE(dialog->GetTree()->IsShown());
    EXPECT_EQ(Control<wxButton>(*dialog, CDlgBankDownload::ID_DETAILS).GetLabel(), "Show Details >>");
}

TEST_F(BankDownloadDialog, MoreFilesThanABankHoldsGoToEveryBank)
{
    // Five files are one more than any bank's four locations, which adds a fifth row for all
    // banks, selects it and locks the list.
    const auto dialog = Dialog(Files(Folder("five", 5)));
    wxChoice& banks = Control<wxChoice>(*dialog, CDlgBankDownload::ID_BANKS);
    ASSERT_EQ(banks.GetCount(), 5u);
    // The count is the sum over the banks, here the two files held in bank A.
    EXPECT_EQ(banks.GetString(4), "All Banks (2 programs)");
    EXPECT_EQ(banks.GetSelection(), 4);
    EXPECT_FALSE(banks.IsEnabled());
    EXPECT_TRUE(Control<wxRadioButton>(*dialog, CDlgBankDownload::ID_REPLACE).GetValue());
    EXPECT_EQ(Label(*dialog, CDlgBankDownload::ID_WARNING), "This will replace all banks.");
    EXPECT_TRUE(dialog->FindWindow(CDlgBankDownload::ID_WARNING)->IsShown());
    // The row for all banks is number 4 in the list, but the dialog reports it as bank -2, so a
    // row index cannot be used as a bank number.
    EXPECT_EQ(dialog->GetSelectedBank(), -2);
    EXPECT_FALSE(Sorvel::Test::SaveScreenshot(dialog.get(), "bank-download-all-banks").empty());

    // Adding needs five of the 16 - 2 = 14 free locations, so nothing is left to warn about.
    Choose(*dialog, CDlgBankDownload::ID_ADD);
    EXPECT_FALSE(dialog->FindWindow(CDlgBankDownload::ID_WARNING)->IsShown());
    EXPECT_FALSE(dialog->IsReplace());
    EXPECT_FALSE(Sorvel::Test::SaveScreenshot(dialog.get(), "bank-download-all-banks-add").empty());
}

TEST_F(BankDownloadDialog, DownloadAsksBeforeReplacingAndCancelEnds)
{
    const wxString folder = Folder("two", 2);
    struct SCase {
        bool replace;
        Orsk::Prompt::EAnswer answer;  // to the question; ANSWER_OK: none asked
        int end;
    };
    // Adding asks nothing. Replacing asks first, and No does not return to the dialog but ends it
    // as cancelled.
    const SCase cases[] = {
        {false, Orsk::Prompt::ANSWER_OK, wxID_OK},
        {true, Orsk::Prompt::ANSWER_NO, wxID_CANCEL},
        {true, Orsk::Prompt::ANSWER_YES, wxID_OK},
    };
    for (const SCase& c : cases) {
        // Bank B is empty, so both files fit whichever way they are sent. Each case gets a new
        // dialog, which starts out adding.
        const auto dialog = Dialog(Files(folder), 1);
        if (c.replace)
            Choose(*dialog, CDlgBankDownload::ID_REPLACE);
        // Only a case that asks puts an answer in the script.
        if (c.answer != Orsk::Prompt::ANSWER_OK)
            m_prompt.ExpectMessage("Bank Download", c.answer);
        // ShowModal blocks, so the click is queued beforehand and runs once the modal loop is
        // going. Capturing the pointer by reference holds because ShowModal returns before the
        // dialog is destroyed.
        dialog->CallAfter([&dialog] { Click(*dialog, CDlgBankDownload::ID_DOWNLOAD); });
        EXPECT_EQ(dialog->ShowModal(), c.end);
        // The choices can still be read after the dialog has ended, and they are the same after No
        // as after Yes.
        EXPECT_EQ(dialog->IsReplace(), c.replace);
        EXPECT_EQ(dialog->GetSelectedBank(), 1);
        EXPECT_EQ(dialog->GetFilesToDownload().Size(), 2u);
    }
    // The first message recorded belongs to the second case, as the first asked none.
    EXPECT_EQ(m_prompt.GetMessages().at(0).text,
              "This will replace all programs in the destination bank.\n\nDo you wish to continue?");

    const auto dialog = Dialog(Files(folder));
    dialog->CallAfter([&dialog] { Click(*dialog, CDlgBankDownload::ID_CANCEL); });
    EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
}

TEST_F(BankDownloadDialog, DownloadAndCancelWaitForAConversion)
{
    ASSERT_TRUE(wxFileName::Mkdir(m_scratch.Path("old")));
    programConverter::CProgramImage image(programConverter::brallo3::kDefinition);
    // Saved as an older program file, which the dialog has to convert before it can offer it.
    image.SetFormatNumber(304);
    ASSERT_TRUE(image.Save(m_scratch.Path("old/Vintage.ub3f")));

    const auto dialog = Dialog(CLocalFileCollection());
    bool stayed = false;
    // Runs inside the conversion, before its box gets an answer. Boxes with another caption pass
    // through unchanged.
    m_prompt.m_onMessage = [&](const Orsk::Prompt::SMessage& message) {
        if (message.caption != "Program Converter")
            return;
        // The user clicks while the conversion's result is up.
        Click(*dialog, CDlgBankDownload::ID_DOWNLOAD);
        Click(*dialog, CDlgBankDownload::ID_CANCEL);
        // The third way out, after the two buttons: closing the window, sent as a close the dialog
        // is allowed to refuse.
        wxCloseEvent close(wxEVT_CLOSE_WINDOW, dialog->GetId());
        close.SetEventObject(dialog.get());
        close.SetCanVeto(true);
        dialog->GetEventHandler()->ProcessEvent(close);
        // Had any of the three ended the dialog, IsModal would be false. The flag also stays false
        // if the converter's box never appears, so the check after ShowModal covers that too.
        stayed = dialog->IsModal() && dialog->GetChoice().IsConverting();
    };
    m_prompt.ExpectFolder("Please select the bank folder", m_scratch.Path("old"));
    // No only answers the converter's box; the converted program is still taken, as the OK ending
    // and the single file show.
    m_prompt.ExpectMessage("Program Converter", Orsk::Prompt::ANSWER_NO);
    // Queued calls run in order: the first loads and converts the folder, box included, and the
    // second clicks Download when the conversion is over. That same click was ignored while it was
    // running.
    dialog->CallAfter([&dialog] { Click(*dialog, CDlgBankDownload::ID_FOLDER); });
    dialog->CallAfter([&dialog] {
        EXPECT_FALSE(Sorvel::Test::SaveScreenshot(dialog.get(), "bank-download-converted").empty());
        Click(*dialog, CDlgBankDownload::ID_DOWNLOAD);
    });
    EXPECT_EQ(dialog->ShowModal(), wxID_OK);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(dialog->GetFilesToDownload().Size(), 1u);
    // The file to download is the converted program, not the ub3f file in the folder.
    EXPECT_EQ(dialog->GetFilesToDownload().At(0)->GetExt(), "ub4p");
    EXPECT_EQ(Label(*dialog, CDlgBankDownload::ID_SOURCE_TEXT), "1 program");
}

// A partition whose files belong in the bank their files name: the bank list stays on that
// bank, and when the bank lacks room the dialog says which bank it is, how many of its files
// to remove and which of them nothing uses, rather than only greying Download. Replacing the
// bank's contents, the other way on, is still offered.
TEST_F(BankDownloadDialog, AFullBankTheFilesBelongInSaysWhatToRemove)
{
    CPartition& programs = *m_command.GetPartition(0);
    // From here on files go to the bank they record, which for everything Folder writes is bank 0.
    programs.SetBankBound(true);
    // Bank A now holds three of four, one location free.
    const CFile third(SFileLocation(0, 0, 2), "Held 2", 1, 100, Orsk::FileStream::STypeCode("ub4p"),
                      wxDateTime((time_t)1700000000), 600, 0, 1, 0);
    ASSERT_EQ(programs.AddFile(third), 0);
    // The number to remove is the files less the free locations: two files with one free make 1,
    // three files with none free make 3. As many held files are named as must go, from the first
    // location on, so "Held 3" is not mentioned even when the bank is full.
    struct SCase {
        const char* folder;
        int files;
        bool full;  // a fourth file fills bank A before the dialog opens
        const char* warning;
    } cases[] = {
        {"one", 1, false, ""},
        {"two", 2, false,
         "These programs go to bank A, which their files name, and it has room for 1 more. Remove 1 program from "
         "bank A to make room; nothing uses \"Held 0\" there."},
        {"three", 3, true,
         "These programs go to bank A, which their files name, and it is full. Remove 3 programs from bank A to make "
         "room; nothing uses \"Held 0\", \"Held 1\" or \"Held 2\" there."},
        {"single", 1, true,
         "This program goes to bank A, which its file names, and it is full. Remove 1 program from bank A to make "
         "room; nothing uses \"Held 0\" there."},
    };
    // All cases share one partition and nothing is removed from it, so those that need a free
    // location have to come before the full ones.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.folder);
        CFile* held = nullptr;
        // The second full case finds the fourth file already there; the lookup keeps it from being
        // added twice. The pointer is only needed for the call.
        if (c.full && programs.FindFileByLocation(SFileLocation(0, 0, 3), held) != CPartition::PARTITION_DONE) {
            const CFile fourth(SFileLocation(0, 0, 3), "Held 3", 1, 100, Orsk::FileStream::STypeCode("ub4p"),
                               wxDateTime((time_t)1700000000), 600, 0, 1, 0);
            ASSERT_EQ(programs.AddFile(fourth), 0);
        }
        // Asks for bank 2 on purpose, so that a selection of 0 can only come from the files.
        const auto dialog = Dialog(Files(Folder(c.folder, c.files)), 2);
        const wxChoice& banks = Control<wxChoice>(*dialog, CDlgBankDownload::ID_BANKS);
        EXPECT_EQ(banks.GetSelection(), 0) << "the bank the files name";
        EXPECT_FALSE(banks.IsEnabled());
        EXPECT_EQ(dialog->GetChoice().GetWarning(), c.warning);
        // The control breaks the text into lines to fit, while the choice holds it unbroken;
        // turning the breaks back into spaces makes the two comparable.
        wxString shown = Label(*dialog, CDlgBankDownload::ID_WARNING);
        shown.Replace("\n", " ");
        EXPECT_EQ(shown, c.warning) << "the warning row shows it whole, wrapped";
        // The warning row and the Download button move in opposition: a case with a warning shows
        // the row and disables the button.
        EXPECT_EQ(dialog->FindWindow(CDlgBankDownload::ID_WARNING)->IsShown(), *c.warning != '\0');
        EXPECT_EQ(dialog->FindWindow(CDlgBankDownload::ID_DOWNLOAD)->IsEnabled(), *c.warning == '\0');
        if (*c.warning == '\0')
            continue;
        EXPECT_FALSE(Sorvel::Test::SaveScreenshot(dialog.get(), (std::string("bank-download-locked-bank-") + c.folder).c_str())
                         .empty());
        // Replacing counts all four locations of bank A as available, enough for the three files
        // of the largest case, and the bank stays the one the files name.
        Choose(*dialog, CDlgBankDownload::ID_REPLACE);
        EXPECT_TRUE(dialog->FindWindow(CDlgBankDownload::ID_DOWNLOAD)->IsEnabled()) << "the bank holds them once emptied";
        EXPECT_EQ(dialog->GetSelectedBank(), 0);
    }
}
