// The rename dialog as a window: what can be typed and when OK is allowed.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include "orsk/filemanager/view/renamedialog/dlgrename.h"
#include "orsk/filemanager/view/rename/renamerules.h"
#include "orsk/protocol/filetransfer/filelocation.h"
#include "tests/orsk/filemanager/view/rename/takennames.h"
#include "tests/support/eventpump.h"
#include "tests/support/shownpanel.h"
#include "tests/support/windowtest.h"

using namespace Orsk::FileManager::View;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Sorvel::Test::CTakenNames;
using Sorvel::Test::PumpUntil;

namespace Sorvel::Test {
wxApp* MakeWindowTestApp() { return new wxApp; }
}

namespace {

class RenameDialog : public Sorvel::Test::CShownPanel {};

bool OkEnabled(const CDlgRename& dialog) { return dialog.FindWindow(wxID_OK)->IsEnabled(); }

} // namespace

// The field starts with the name before its bracket; clearing it disables OK without the
// warning; another file's name warns and disables OK, the file's own does not.
TEST_F(RenameDialog, RefusesEmptyAndTakenNames)
{
    CTakenNames names;
    const CDlgRename::SOptions options(&names, 1 | RENAME_UNIQUE_NAME, 16);
    const SFileLocation other(2, 0, 5);
    CDlgRename dialog(options, other, "Strings (copy)", 0);
    EXPECT_EQ(dialog.GetNameField()->GetValue(), "Strings");
    EXPECT_EQ(dialog.GetNewName(), "Strings (copy)") << "confirmed as it opened, the name stays whole";
    EXPECT_FALSE(dialog.IsChanged());
    EXPECT_TRUE(OkEnabled(dialog));
    EXPECT_FALSE(dialog.GetCategoryChoice()->IsShown()) << "no category without the flag";

    const struct {
        const char* text;
        bool ok, warning;
    } rows[] = {{"", false, false}, {"Grand", false, true}, {"Grander", true, false}};
    for (const auto& row : rows) {
        dialog.GetNameField()->SetValue(row.text);
        EXPECT_EQ(OkEnabled(dialog), row.ok) << row.text;
        EXPECT_EQ(dialog.IsWarningShown(), row.warning) << row.text;
    }
    dialog.GetNameField()->SetValue("Grand");
    dialog.Show();
    EXPECT_FALSE(Sorvel::Test::SaveScreenshot(&dialog, "rename-dialog-name-in-use").empty());
    dialog.Hide();

    const SFileLocation own(2, 0, 1);
    CDlgRename ownName(options, own, "Grand", 0);
    EXPECT_TRUE(OkEnabled(ownName));
    EXPECT_FALSE(ownName.IsWarningShown());
}

// Every letter can be typed; a name too long, or with a letter the instrument cannot show,
// stays whole in the field, and the dialog says why and keeps OK off instead of changing it.
TEST_F(RenameDialog, TakesEveryStorableNameAndSaysWhyAnotherIsRefused)
{
    CTakenNames names;
    const CDlgRename::SOptions options(&names, 1, 8);
    const SFileLocation location(2, 0, 5);
    CDlgRename dialog(options, location, "", 0);
    wxTextCtrl* field = dialog.GetNameField();
    wxString typed;
    field->Bind(wxEVT_CHAR, [&](wxKeyEvent& key) { typed += wxUniChar(key.GetUnicodeKey()); });
    const wxString letters = wxString::FromUTF8("a/b_c#D:9\xC3\xA9");
    for (wxUniChar c : letters) {
        wxKeyEvent key(wxEVT_CHAR);
        key.m_keyCode = c < 128 ? static_cast<int>(c.GetValue()) : WXK_NONE;
        key.m_uniChar = c;
        key.SetEventObject(field);
        field->ProcessWindowEvent(key);
    }
    EXPECT_EQ(typed, letters);
    field->SetValue("Pad_01");
    EXPECT_TRUE(OkEnabled(dialog));
    EXPECT_FALSE(dialog.IsWarningShown());
    field->SetValue("Grand Hall Renamed");
    EXPECT_EQ(dialog.GetNewName(), "Grand Hall Renamed") << "nothing is cut";
    EXPECT_FALSE(OkEnabled(dialog));
    EXPECT_TRUE(dialog.IsWarningShown());
    EXPECT_EQ(dialog.GetWarningText(), "The name is too long, please use at most 8 characters.");
    dialog.Show();
    EXPECT_FALSE(Sorvel::Test::SaveScreenshot(&dialog, "rename-dialog-too-long").empty());
    dialog.Hide();
    // The accented letters the instrument shows are taken, as a send takes them.
    field->SetValue(wxString::FromUTF8("Cr\xC3\xA8me"));
    EXPECT_TRUE(OkEnabled(dialog));
    EXPECT_FALSE(dialog.IsWarningShown());
    field->SetValue(wxString::FromUTF8("Cr\xC3\xA8me \xE2\x82\xAC"));
    EXPECT_FALSE(OkEnabled(dialog));
    EXPECT_TRUE(dialog.IsWarningShown());
    EXPECT_EQ(dialog.GetWarningText(),
              wxString::FromUTF8("The instrument cannot show \"\xE2\x82\xAC\": please use another letter or sign."));
    dialog.Show();
    EXPECT_FALSE(Sorvel::Test::SaveScreenshot(&dialog, "rename-dialog-letter-not-shown").empty());
    dialog.Hide();
}

// With the category flag the choice shows the names and starts at the file's category; with
// no selection the file keeps its category.
TEST_F(RenameDialog, OffersTheCategories)
{
    CTakenNames names;
    const std::vector<int> ids{3, 7, 9};
    const wxArrayString categories{3, std::array<wxString, 3>{"Piano", "Strings", "Pad"}.data()};
    CDlgRename::SOptions options(&names, 1 | RENAME_CATEGORY, 16);
    options.m_categoryIds = &ids;
    options.m_categoryNames = &categories;
    const SFileLocation location(2, 0, 5);
    CDlgRename dialog(options, location, "Warm", 7);
    ASSERT_TRUE(dialog.GetCategoryChoice()->IsShown());
    EXPECT_EQ(dialog.GetCategoryChoice()->GetStringSelection(), "Strings");
    EXPECT_EQ(dialog.GetCategory(), 7);
    dialog.GetCategoryChoice()->SetSelection(2);
    EXPECT_EQ(dialog.GetCategory(), 9);
    dialog.Show();
    EXPECT_FALSE(Sorvel::Test::SaveScreenshot(&dialog, "rename-dialog").empty());
    dialog.Hide();

    // A name shown only in part ("Brass" of "Brass (live)") keeps its whole self when only
    // the category changes.
    CDlgRename bracketed(options, location, "Brass (live)", 7);
    bracketed.GetCategoryChoice()->SetSelection(0);
    EXPECT_TRUE(bracketed.IsChanged());
    EXPECT_EQ(bracketed.GetNewName(), "Brass (live)");
    bracketed.GetNameField()->SetValue("Brass Live");
    EXPECT_EQ(bracketed.GetNewName(), "Brass Live");

    // The field as it opened is the file's own name, whatever another file is called and
    // whatever letters the instrument gave it: the category alone may change.
    CDlgRename::SOptions unique(&names, 1 | RENAME_CATEGORY | RENAME_UNIQUE_NAME, 16);
    unique.m_categoryIds = &ids;
    unique.m_categoryNames = &categories;
    for (const wxString& name : {wxString("Grand (live)"), wxString::FromUTF8("Se\xC3\xB1or Tango")}) {
        CDlgRename own(unique, location, name, 7);
        own.GetCategoryChoice()->SetSelection(0);
        EXPECT_TRUE(OkEnabled(own)) << name;
        EXPECT_FALSE(own.IsWarningShown()) << name;
        EXPECT_EQ(own.GetNewName(), name);
    }

    CDlgRename unknown(options, location, "Warm", 42);
    EXPECT_EQ(unknown.GetCategoryChoice()->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(unknown.GetCategory(), 42) << "nothing chosen: the current category";
}
