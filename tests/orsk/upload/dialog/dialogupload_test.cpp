// The upload dialog under a virtual X server: what it shows for each mode, how its sources
// enable Upload, and how each way of leaving it answers.
#include <functional>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include "orsk/filemanager/partition.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/upload/dialog/dialogupload.h"
#include "orsk/widget/statictext.h"
#include "tests/support/windowtest.h"

using Orsk::FileManager::CPartition;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Orsk::Upload::CDialogUpload;

namespace {

// Loads the resource file from which the dialogs take their controls. The handlers are registered
// first because wxWidgets cannot create a control from XRC without the handler for its class. A
// failed Load makes OnInit return false, which counts as a failed start.
class CUploadTestApp : public wxApp {
public:
    bool OnInit() override
    {
        wxXmlResource::Get()->InitAllHandlers();
        return wxXmlResource::Get()->Load(SORVEL_RESOURCE_FILE);
    }
};

// Banks "Bank 1" to "Bank 3"; two files in the first bank, none in the others.
CPartition Programs()
{
    CPartition partition;
    Orsk::Protocol::FileTransfer::SPartitionInfo info;
    info.index = 1;
    info.name = "Program";
    info.bankCount = 3;
    for (int bank = 0; bank < 3; ++bank)
        info.banks[bank].SetLabel(wxString::Format("Bank %d", bank + 1));
    partition.SetInfo(info);
    for (int location = 0; location < 2; ++location) {
        CFile file(SFileLocation{1, 0, location});
        file.SetName(wxString::Format("Program %d", location + 1));
        partition.AddFile(file);
    }
    return partition;
}

// Holds one dialog at a time and the partition it shows. A test calls Open first, since the
// helpers go through m_dialog without checking it for null.
class DialogUpload : public testing::Test {
protected:
    // Destroy on a top-level window only marks it for deletion; the idle pass deletes it.
    // ProcessIdle also runs when m_dialog is null, for the dialogs a test destroyed itself.
    ~DialogUpload() override
    {
        if (m_dialog)
            m_dialog->Destroy();
        wxTheApp->ProcessIdle();
    }

    // Overwrites m_dialog without destroying the dialog before, so a test that opens several must
    // destroy each one first. The mode picks the stem that becomes the title: "program bundle"
    // shows as "Program Bundle Upload".
    CDialogUpload& Open(Orsk::Upload::EUploadMode mode, const std::vector<SFileLocation>& selection, int bank,
                        bool withDependencies = true)
    {
        const bool bundle = mode == Orsk::Upload::UPLOAD_TO_BUNDLE;
        m_dialog = new CDialogUpload(nullptr, mode, 1, "program", "sounds", bundle ? "program bundle" : "program",
                                     withDependencies);
        m_dialog->Setup(m_live, selection, bank);
        return *m_dialog;
    }
    template <typename T>
    T* Control(const char* name)
    {
        T* control = XRCCTRL(*m_dialog, name, T);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and do
        // not compile in a function that returns one. After a failure the test goes on with the
        // null pointer.
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    wxRadioButton* Radio(const char* name) { return Control<wxRadioButton>(name); }
    wxComboBox* Combo() { return Control<wxComboBox>("ID_COMBOBOX_SOURCE"); }
    bool UploadEnabled() { return Control<wxButton>("ID_BUTTON_UPLOAD")->IsEnabled(); }
    // Sets the control as a user does and sends its event.
    void Choose(const char* radio)
    {
        // SetValue changes the button without sending an event, so the dialog would not notice it.
        // ProcessEvent runs the handlers before it returns, so a test can check the result at
        // once.
        Radio(radio)->SetValue(true);
        wxCommandEvent changed(wxEVT_RADIOBUTTON, XRCID(radio));
        changed.SetEventObject(Radio(radio));
        m_dialog->GetEventHandler()->ProcessEvent(changed);
    }
    void ChooseEntry(int entry)
    {
        Combo()->SetSelection(entry);
        wxCommandEvent changed(wxEVT_COMBOBOX, Combo()->GetId());
        changed.SetEventObject(Combo());
        changed.SetInt(entry);
        m_dialog->GetEventHandler()->ProcessEvent(changed);
    }
    // Shows the dialog modally and leaves it as the action does once its loop runs.
    int ShowAndLeave(const std::function<void(CDialogUpload&)>& leave)
    {
        // Queued before ShowModal because that call blocks until the dialog is left. The modal
        // loop runs the queued action, and the code that ends the loop comes back as the answer.
        m_dialog->CallAfter([this, leave] { leave(*m_dialog); });
        return m_dialog->ShowModal();
    }

    CPartition m_live = Programs();
    CDialogUpload* m_dialog = nullptr;
};

} // namespace

namespace Sorvel::Test {
wxApp* MakeWindowTestApp() { return new CUploadTestApp; }
}

TEST_F(DialogUpload, TheBundleModeShowsItsTextsBanksAndSelection)
{
    Open(Orsk::Upload::UPLOAD_TO_BUNDLE, {SFileLocation{1, 0, 1}}, 0);
    EXPECT_EQ(m_dialog->GetTitle(), "Program Bundle Upload");
    auto* title = Control<Orsk::Widget::CStaticText>("ID_TEXT_TITLE");
    ASSERT_NE(title, nullptr) << "the resource makes the title one of the program's static texts";
    EXPECT_EQ(title->GetLabel(), "Program Bundle Upload");
    EXPECT_EQ(title->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    // Wrapped to the text's width: the wrap turns spaces into line ends.
    wxString header = Control<wxStaticText>("ID_TEXT_HEADER")->GetLabelText();
    header.Replace("\n", " ");
    EXPECT_EQ(header, "This will upload one or more programs and their used sounds to a Program Bundle.");
    // One entry for each of the three banks. Both files are in the first, so the counts are 2 and
    // 0, and zero takes the plural.
    ASSERT_EQ(Combo()->GetCount(), 3u);
    EXPECT_EQ(Combo()->GetString(0), "Bank 1 (2 programs)");
    EXPECT_EQ(Combo()->GetString(1), "Bank 2 (0 programs)");
    EXPECT_EQ(Radio("ID_RADIOBUTTON_SELECTION")->GetLabel(), "Selection (1 program)");
    EXPECT_TRUE(Radio("ID_RADIOBUTTON_SELECTION")->GetValue());
    EXPECT_FALSE(Combo()->IsEnabled()) << "the bank is chosen only with Bank";
    EXPECT_TRUE(UploadEnabled());
    Sorvel::Test::SaveScreenshot(m_dialog, "upload_dialog_bundle");
}

TEST_F(DialogUpload, WithNothingSelectedOnlyABankCanBeUploaded)
{
    // An empty selection leaves Bank as the source, so Upload depends on the shown bank. Entry 1
    // is "Bank 2" without files; entry 0, chosen later, has two and enables the button.
    Open(Orsk::Upload::UPLOAD_TO_FILES, {}, 1);
    EXPECT_EQ(m_dialog->GetTitle(), "Program Upload");
    EXPECT_EQ(Radio("ID_RADIOBUTTON_SELECTION")->GetLabel(), "Selection (0 programs)");
    EXPECT_FALSE(Radio("ID_RADIOBUTTON_SELECTION")->IsEnabled());
    EXPECT_TRUE(Radio("ID_RADIOBUTTON_BANK")->GetValue());
    EXPECT_TRUE(Combo()->IsEnabled());
    EXPECT_EQ(Combo()->GetSelection(), 1);
    EXPECT_FALSE(UploadEnabled()) << "the shown bank is empty";
    Sorvel::Test::SaveScreenshot(m_dialog, "upload_dialog_files_empty_bank");
    ChooseEntry(0);
    EXPECT_TRUE(UploadEnabled());
    EXPECT_EQ(m_dialog->GetSelectedBank(), 0);
}

TEST_F(DialogUpload, SwitchingSourcesEnablesUploadForTheChosenOne)
{
    // The selection is the source at first, yet the disabled box already shows entry 2, the third
    // bank. Switching to Bank therefore meets an empty bank, and switching back must find the
    // selection unchanged.
    Open(Orsk::Upload::UPLOAD_TO_FILES, {SFileLocation{1, 0, 0}}, 2);
    EXPECT_EQ(Combo()->GetSelection(), 2);
    Choose("ID_RADIOBUTTON_BANK");
    EXPECT_TRUE(m_dialog->IsBankSource());
    EXPECT_TRUE(Combo()->IsEnabled());
    EXPECT_FALSE(UploadEnabled()) << "bank 3 is empty";
    Choose("ID_RADIOBUTTON_SELECTION");
    EXPECT_FALSE(m_dialog->IsBankSource());
    EXPECT_FALSE(Combo()->IsEnabled());
    EXPECT_TRUE(UploadEnabled());
    EXPECT_EQ(m_dialog->GetSelection(), (std::vector<SFileLocation>{{1, 0, 0}}));
}

TEST_F(DialogUpload, UploadAnswersZeroAndEveryOtherWayOutOne)
{
    struct SCase {
        const char* way;
        std::function<void(CDialogUpload&)> leave;
        int answer;
    };
    // Makes an action that sends the button's event straight to the dialog. Capturing the bare
    // pointer to the name is enough, as string literals last for the whole program.
    auto click = [](const char* button) {
        return [button](CDialogUpload& dialog) {
            wxCommandEvent clicked(wxEVT_BUTTON, XRCID(button));
            clicked.SetEventObject(XRCCTRL(dialog, button, wxButton));
            dialog.GetEventHandler()->ProcessEvent(clicked);
        };
    };
    const SCase cases[] = {
        {"Upload", click("ID_BUTTON_UPLOAD"), CDialogUpload::ANSWER_UPLOAD},
        {"Cancel", click("ID_BUTTON_CANCEL"), CDialogUpload::ANSWER_CANCEL},
        {"Escape",
         [](CDialogUpload& dialog) {
             wxKeyEvent escape(wxEVT_CHAR_HOOK);
             escape.m_keyCode = WXK_ESCAPE;
             escape.SetEventObject(&dialog);
             dialog.GetEventHandler()->ProcessEvent(escape);
         },
         CDialogUpload::ANSWER_CANCEL},
        {"close box", [](CDialogUpload& dialog) { dialog.Close(); }, CDialogUpload::ANSWER_CANCEL},
    };
    for (const SCase& c : cases) {
        Open(Orsk::Upload::UPLOAD_TO_BUNDLE, {SFileLocation{1, 0, 0}}, 0);
        EXPECT_EQ(ShowAndLeave(c.leave), c.answer) << c.way;
        // The end of a modal loop hides a dialog but does not delete it. It is destroyed before
        // the next Open overwrites the pointer, and the null keeps the fixture's destructor from
        // destroying the last one again.
        m_dialog->Destroy();
        m_dialog = nullptr;
    }
}
