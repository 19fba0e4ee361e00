// The desktop's message boxes behind the prompt, under a virtual X server: what the user's
// button answers, with the toolkit's labels and with the caller's.
#include <functional>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/file.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "orsk/prompt/box/wxprompt.h"
#include "orsk/widget/dlgmsg.h"
#include "orsk/widget/filedialog.h"
#include "tests/support/expectmessage.h"
#include "tests/support/eventpump.h"
#include "tests/support/windowtest.h"

using namespace Orsk::Prompt;

namespace {

// The program's message box answered with a button, whose Yes and No labels must be those
// given.
class CExpectLabels : public wxExpectModalBase<Orsk::Widget::CDlgMsg, CExpectLabels> {
public:
    CExpectLabels(int answer, const wxString& yes, const wxString& no) : m_answer(answer), m_yes(yes), m_no(no) {}

protected:
    int OnInvoked(Orsk::Widget::CDlgMsg* dialog) const override
    {
        using B = Orsk::Widget::SMsgLayout;
        EXPECT_EQ(dialog->GetButton(B::BUTTON_YES)->GetLabel(), m_yes);
        EXPECT_EQ(dialog->GetButton(B::BUTTON_NO)->GetLabel(), m_no);
        return m_answer;
    }

private:
    int m_answer;
    wxString m_yes;
    wxString m_no;
};

// A dialog of the type, looked at and answered by the test's function.
template <class T>
class CExpectWith : public wxExpectModalBase<T, CExpectWith<T>> {
public:
    explicit CExpectWith(std::function<int(T*)> answer) : m_answer(std::move(answer)) {}

protected:
    int OnInvoked(T* dialog) const override { return m_answer(dialog); }

private:
    std::function<int(T*)> m_answer;
};

// The native dialog takes a path set from outside once it has handled the events that
// brings (it changes folders in the background).
void SetTypedPath(wxFileDialog& dialog, const wxString& path)
{
    dialog.SetPath(path);
    Sorvel::Test::PumpUntil([&] { return !dialog.wxFileDialog::GetPath().empty(); }, 10000);
}

// A file dialog in which the user types a path and presses a button.
class CExpectTypedPath : public wxExpectModalBase<wxFileDialog, CExpectTypedPath> {
public:
    CExpectTypedPath(const wxString& path, int button) : m_path(path), m_button(button) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        SetTypedPath(*dialog, m_path);
        return m_button;
    }

private:
    wxString m_path;
    int m_button;
};

} // namespace

namespace Sorvel::Test {
wxApp* MakeWindowTestApp() { return new wxApp; }
}

TEST(WxPrompt, LabelledButtonsAnswerAsTheirKinds)
{
    CWxPrompt prompt;
    SMessage message;
    message.text = "Done!";
    message.caption = "Program Converter";
    message.buttons = BUTTONS_YES_NO_CANCEL;
    message.yesLabel = "View Log";
    message.noLabel = "Ok";
    struct SCase {
        int button;
        EAnswer answer;
    } cases[] = {{wxID_YES, ANSWER_YES}, {wxID_NO, ANSWER_NO}, {wxID_CANCEL, ANSWER_CANCEL}};
    for (const SCase& c : cases) {
        EAnswer answer = ANSWER_OK;
        wxTEST_DIALOG(answer = prompt.ShowMessage(message), CExpectLabels(c.button, "View Log", "Ok"));
        EXPECT_EQ(answer, c.answer) << c.button;
    }

}

// A question whose safe answer is No starts with No as the default button, in the desktop's
// box and in the program's own box with the caller's labels.
TEST(WxPrompt, ASafeNoIsTheDefaultButtonOfEitherBox)
{
    CWxPrompt prompt;
    SMessage message;
    message.text = "Are you sure you want to format the Program partition? All files will be lost.";
    message.caption = "Format";
    message.buttons = BUTTONS_YES_NO;
    message.noDefault = true;
    long style = 0;
    wxTEST_DIALOG(prompt.ShowMessage(message), CExpectWith<wxMessageDialog>([&](wxMessageDialog* dialog) {
                      style = dialog->GetMessageDialogStyle();
                      return wxID_NO;
                  }));
    EXPECT_TRUE(style & wxNO_DEFAULT);

    message.yesLabel = "Format";
    Orsk::Widget::SMsgLayout::EButton focus = Orsk::Widget::SMsgLayout::BUTTON_YES;
    wxTEST_DIALOG(prompt.ShowMessage(message), CExpectWith<Orsk::Widget::CDlgMsg>([&](Orsk::Widget::CDlgMsg* dialog) {
                      focus = dialog->GetLayout().focus;
                      return wxID_NO;
                  }));
    EXPECT_EQ(focus, Orsk::Widget::SMsgLayout::BUTTON_NO);
}

// A name typed in the save dialog is completed with the filter's extension; in an open
// dialog the chosen path stays as it is, and Cancel chooses nothing.
TEST(WxPrompt, TheFileDialogCompletesANameTypedForSaving)
{
    CWxPrompt prompt;
    SFileChoice choice;
    choice.title = "Program Bundle Upload";
    choice.fileName = "Grand.bb";
    choice.filters.emplace_back("Program Bundle files", "bb");
    const struct {
        SFileChoice::EMode mode;
        const char* typed;
        const char* chosen;
    } rows[] = {
        {SFileChoice::CHOOSE_SAVE, "/tmp/set", "/tmp/set.bb"},
        {SFileChoice::CHOOSE_SAVE, "/tmp/set.bb", "/tmp/set.bb"},
        {SFileChoice::CHOOSE_SAVE, "/tmp/set.BB", "/tmp/set.BB.bb"},
    };
    for (const auto& row : rows) {
        choice.mode = row.mode;
        wxArrayString paths;
        bool chosen = false;
        wxTEST_DIALOG(chosen = prompt.ChooseFiles(choice, paths), CExpectTypedPath(row.typed, wxID_OK));
        ASSERT_TRUE(chosen) << row.typed;
        ASSERT_EQ(paths.size(), 1u);
        EXPECT_EQ(paths[0], row.chosen);
    }
    // An existing file to open, whatever its extension.
    const wxString existing = wxGetHomeDir() + "/notes.txt";
    wxFile(existing, wxFile::write).Write("notes");
    choice.mode = SFileChoice::CHOOSE_OPEN;
    wxArrayString opened;
    wxTEST_DIALOG(prompt.ChooseFiles(choice, opened), CExpectTypedPath(existing, wxID_OK));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], existing) << "no extension added to an existing file";

    wxArrayString untouched{1, &choice.title};
    bool chosen = true;
    wxTEST_DIALOG(chosen = prompt.ChooseFiles(choice, untouched), CExpectTypedPath(existing, wxID_CANCEL));
    EXPECT_FALSE(chosen);
    EXPECT_EQ(untouched[0], choice.title);
}

// A name the dialog completes is asked about before an existing file of that name is
// replaced: No lets the user choose again, Yes takes it.
TEST(WxPrompt, TheFileDialogAsksBeforeReplacingUnderTheCompletedName)
{
    const wxString folder = wxGetHomeDir();
    const wxString existing = folder + "/kept.bb";
    wxFile(existing, wxFile::write).Write("the user's data");
    CWxPrompt prompt;
    SFileChoice choice;
    choice.title = "Program Bundle Upload";
    choice.mode = SFileChoice::CHOOSE_SAVE;
    choice.filters.emplace_back("Program Bundle files", "bb");
    const wxString question = "The file kept.bb already exists.\nDo you want to replace it?";

    wxArrayString paths;
    bool chosen = true;
    wxTEST_DIALOG(chosen = prompt.ChooseFiles(choice, paths), CExpectTypedPath(folder + "/kept", wxID_OK),
                  Sorvel::Test::CExpectMessage(question, choice.title, wxID_NO),
                  CExpectTypedPath(folder + "/kept", wxID_CANCEL));
    EXPECT_FALSE(chosen);

    wxTEST_DIALOG(chosen = prompt.ChooseFiles(choice, paths), CExpectTypedPath(folder + "/kept", wxID_OK),
                  Sorvel::Test::CExpectMessage(question, choice.title, wxID_YES));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(paths[0], existing);

    // A caller that asks its own question about an existing file (the backup offers to
    // update an archive) gets the name without a question first.
    choice.confirmOverwrite = false;
    paths.clear();
    wxTEST_DIALOG(chosen = prompt.ChooseFiles(choice, paths), CExpectTypedPath(folder + "/kept", wxID_OK));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(paths[0], existing);
}

// The dialog as the user sees it, for a person to look at.
TEST(WxPrompt, TheFileDialogShowsItsFilter)
{
    Orsk::Widget::CFileDialog dialog(nullptr, "Program Bundle Upload", wxGetHomeDir(), "Grand.bb",
                                     Orsk::Widget::SFileFilter("Program Bundle files", "bb"), wxFD_SAVE);
    EXPECT_EQ(dialog.GetWildcard(), "Program Bundle files (*.bb)|*.bb");
    SetTypedPath(dialog, wxGetHomeDir() + "/Grand");
    EXPECT_EQ(dialog.GetPath(), wxGetHomeDir() + "/Grand.bb");
    EXPECT_FALSE(Sorvel::Test::SaveScreenshot(&dialog, "file-dialog").empty());
    dialog.Hide();
}
