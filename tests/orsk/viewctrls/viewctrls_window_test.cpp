// The rename dialog, the bank list and the usage displays as windows: what can be typed and
// when OK is allowed, which rows the bank list shows and whom it tells, and the pixels of
// both usage displays.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "orsk/viewctrls/banklistctrl.h"
#include "orsk/viewctrls/dlgrename.h"
#include "orsk/viewctrls/ibankselectioncallback.h"
#include "orsk/viewlogic/renamerules.h"
#include "orsk/viewctrls/usagebar.h"
#include "orsk/viewctrls/usagecircle.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filemap.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "tests/support/eventpump.h"
#include "tests/support/windowtest.h"

using namespace Orsk::FileManager::View;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::CFileMap;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Orsk::Protocol::FileTransfer::SPartitionInfo;
using Sorvel::Test::PumpUntil;

namespace Sorvel::Test {
wxApp* MakeWindowTestApp() { return new wxApp; }
}

namespace {

// "Grand" belongs to the file at location 1.
class CNames final : public IDlgRename {
public:
    EResult Rename(const SFileLocation&, const wxString&) override { return RESULT_OK; }
    bool IsNameUsed(const SFileLocation& location, const wxString& name) const override
    {
        return name == "Grand" && !(location == SFileLocation(2, 0, 1));
    }
};

class CRecorder final : public IBankSelectionCallback {
public:
    void OnBankSelected(int row) override { rows.push_back(row); }
    std::vector<int> rows;
};

wxColour At(const wxBitmap& bitmap, int x, int y)
{
    const wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// A shown frame with a white panel to put the controls on.
class ViewCtrls : public testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "Views", wxDefaultPosition, wxSize(500, 400));
        m_panel = new wxPanel(m_frame);
        m_panel->SetBackgroundColour(*wxWHITE);
        m_frame->Show();
    }
    void TearDown() override
    {
        m_frame->Destroy();
        Sorvel::Test::Drain();
    }
    wxFrame* m_frame = nullptr;
    wxPanel* m_panel = nullptr;
};

bool OkEnabled(const CDlgRename& dialog) { return dialog.FindWindow(wxID_OK)->IsEnabled(); }

} // namespace

// The field starts with the name before its bracket; clearing it disables OK without the
// warning; another file's name warns and disables OK, the file's own does not.
TEST_F(ViewCtrls, TheRenameDialogRefusesEmptyAndTakenNames)
{
    CNames names;
    const CDlgRename::SOptions options(&names, 1 | RENAME_UNIQUE_NAME, 16);
    const SFileLocation other(2, 0, 5);
    CDlgRename dialog(options, other, "Strings (copy)", 0);
    EXPECT_EQ(dialog.GetNewName(), "Strings");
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

// Every letter the instrument stores can be typed; a name too long stays whole in the field,
// and the dialog says so and keeps OK off instead of cutting it.
TEST_F(ViewCtrls, TheRenameDialogTakesEveryStorableNameAndSaysWhenOneIsTooLong)
{
    CNames names;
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
    field->SetValue(wxString::FromUTF8("Cr\xC3\xA8me"));
    EXPECT_TRUE(OkEnabled(dialog));
    EXPECT_FALSE(dialog.IsWarningShown());
}

// With the category flag the choice shows the names and starts at the file's category; with
// no selection the file keeps its category.
TEST_F(ViewCtrls, TheRenameDialogOffersTheCategories)
{
    CNames names;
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

    CDlgRename unknown(options, location, "Warm", 42);
    EXPECT_EQ(unknown.GetCategoryChoice()->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(unknown.GetCategory(), 42) << "nothing chosen: the current category";
}

TEST_F(ViewCtrls, TheBankListShowsBanksAndTellsItsListeners)
{
    auto* list = new CBankListCtrl(m_panel);
    list->SetSize(125, 200);
    CRecorder recorder;
    list->AddCallback(&recorder);
    SPartitionInfo partition;
    partition.name = "Program";
    partition.bankCount = 4;
    for (int bank = 0; bank < 4; ++bank)
        partition.banks[bank].SetLabel(wxString::Format("Bank %c", 'A' + bank));
    CFileMap files;
    files.Insert(std::make_unique<CFile>(SFileLocation(2, 1, 0)));

    list->Fill(partition, files, 1, {});
    ASSERT_EQ(list->GetItemCount(), 5);
    EXPECT_EQ(list->GetItemText(4), "All");
    EXPECT_EQ(list->GetItemState(1, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
    EXPECT_EQ(recorder.rows, std::vector<int>{1}) << "told once, for the current bank";
    EXPECT_FALSE(Sorvel::Test::SaveScreenshot(m_frame, "bank-list").empty());

    // The user picks "All".
    recorder.rows.clear();
    list->SetItemState(4, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    PumpUntil([&] { return !recorder.rows.empty(); }, 1000);
    EXPECT_EQ(recorder.rows, std::vector<int>{4});

    recorder.rows.clear();
    list->Fill(partition, files, -1, {});
    EXPECT_EQ(recorder.rows, std::vector<int>{-1}) << "told even when no row is selected";
    EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), -1);

    // A single-bank sound partition lists the library's categories.
    SPartitionInfo samples;
    samples.name = "Samp Lib";
    samples.bankCount = 1;
    list->Fill(samples, CFileMap(), 0, {{"Pianos", 0x10002}, {"Strings", 0x30001}});
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(0), "Pianos");
    wxListItem column;
    column.SetMask(wxLIST_MASK_TEXT);
    list->GetColumn(0, column);
    EXPECT_EQ(column.GetText(), "Category");
    list->ClearCallbacks();
}

// Sampled pixels: red for the used share, a black line, green for the rest, a dark frame.
TEST_F(ViewCtrls, TheUsageBarSplitsAtTheUsedShare)
{
    auto* bar = new CUsageBar(m_panel, CUsageBase::kId, wxPoint(0, 0), wxSize(350, 12), wxTAB_TRAVERSAL);
    const wxColour red(224, 116, 116), green(116, 224, 116), frame(30, 30, 30);
    bar->SetValues(90, 0, 10);
    wxBitmap drawn = bar->Render();
    EXPECT_EQ(At(drawn, 0, 5), frame);
    EXPECT_EQ(At(drawn, 34, 5), red);
    EXPECT_EQ(At(drawn, 35, 5), *wxBLACK);
    EXPECT_EQ(At(drawn, 36, 5), green);
    EXPECT_EQ(At(drawn, 348, 5), green);
    EXPECT_EQ(At(drawn, 349, 5), frame);

    bar->SetValues(0, 0, 100);
    drawn = bar->Render();
    EXPECT_EQ(At(drawn, 348, 5), red) << "full: red to the right edge";

    bar->SetValues(0, 0, 0);
    drawn = bar->Render();
    EXPECT_EQ(At(drawn, 100, 5), bar->GetBackgroundColour());
    EXPECT_EQ(At(drawn, 100, 0), frame);
}

TEST_F(ViewCtrls, TheUsageCircleFillsTheUsedSector)
{
    auto* circle = new CUsageCircle(m_panel, CUsageBase::kId, wxPoint(0, 0), wxSize(40, 40), wxTAB_TRAVERSAL);
    const wxColour grey(156, 156, 156);
    // A quarter used: the sector from 12 o'clock clockwise to 3 o'clock is the used one.
    circle->SetValues(75, 0, 25);
    wxBitmap drawn = circle->Render();
    EXPECT_EQ(At(drawn, 27, 12), grey) << "upper right: used";
    EXPECT_EQ(At(drawn, 12, 27), *wxWHITE) << "lower left: free";

    circle->SetValues(0, 0, 0);
    drawn = circle->Render();
    EXPECT_EQ(At(drawn, 27, 12), *wxWHITE) << "nothing to show: the outline only";
    EXPECT_EQ(At(drawn, 20, 1), grey);

    circle->SetValues(0, 0, 100);
    drawn = circle->Render();
    EXPECT_EQ(At(drawn, 12, 27), grey) << "full: the whole disc";

    circle->SetSize(4, 4);
    circle->SetValues(50, 0, 50);
    EXPECT_TRUE(circle->Render().IsOk()) << "a tiny circle draws its outline only";

    // Both displays, for a person to look at.
    circle->SetSize(40, 40);
    circle->SetValues(70, 10, 20);
    auto* bar = new CUsageBar(m_panel, CUsageBase::kId, wxPoint(60, 14), wxSize(300, 12), wxTAB_TRAVERSAL);
    bar->SetValues(70, 10, 20);
    EXPECT_FALSE(Sorvel::Test::SaveScreenshot(m_frame, "usage-displays").empty());
}
