// The file list over the partitions of a virtual instrument, under a virtual X server:
// its rows, texts and looks in normal and organize mode, and what it answers to drags.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <wx/app.h>
#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "orsk/application/dpiscale.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/view/fileview/dropsource.h"
#include "orsk/filemanager/view/filelistmodel/efilelistcolumn.h"
#include "orsk/filemanager/view/fileview/filelistctrl.h"
#include "orsk/filemanager/view/fileview/filelistselection.h"
#include "orsk/filemanager/view/fileview/idlistdataobject.h"
#include "orsk/filemanager/view/fileview/iparentdragdrop.h"
#include "orsk/filemanager/view/fileview/librariandroptarget.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/product/webaddress.h"
#include "sim/demo/democontent.h"
#include "sim/modelprofiles.h"
#include "tests/orsk/filemanager/view/fileview/listoninstrument.h"
#include "tests/support/eventpump.h"
#include "tests/support/managersession.h"
#include "tests/support/recordingcallback.h"
#include "tests/support/windowtest.h"

namespace Sorvel::Test {
wxApp* MakeWindowTestApp() { return new wxApp; }
}

using namespace Orsk::FileManager::View;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Sorvel::Test::CSessionLibrarian;
using Sorvel::Test::CInstrumentWithList;
using Sorvel::Test::CListOnInstrument;
using Sorvel::Test::CListPtr;

namespace {

// As long a name as a partition takes, of its widest letters, most of them beyond ASCII.
constexpr const char* kLongestName = "W\u00C6MW\u00D6MW\u00C6MW\u00DCMW\u00C6MW\u00D6";

// The page's view of a drag in progress.
class CPageDrag : public IParentDragDrop {
public:
    bool IsDragging() const override { return count > 0; }
    int GetDragCount() const override { return count; }
    int count = 0;
};

// The y of the middle of a row, in the coordinates drops arrive in.
int RowY(CFileListCtrl& list, long row)
{
    wxRect rect;
    EXPECT_TRUE(list.GetItemRect(row, rect));
    return rect.y - list.GetRowsWindow()->GetPosition().y + rect.height / 2;
}

std::vector<std::string_view> ModelKeys()
{
    std::vector<std::string_view> keys;
    for (const Sim::SModelProfile& model : Sim::GetModelProfiles())
        keys.push_back(model.key);
    return keys;
}

} // namespace

// Every partition kind of every model: one row per file (four for a file that takes four
// locations where the model says so), its location and name in the model's own texts; in
// organize mode every location of every bank once.
class EveryModel : public testing::TestWithParam<std::string_view> {};

TEST_P(EveryModel, ListsEveryPartitionInBothModes)
{
    Orsk::Product::AllowGenericProduct(GetParam() == "generic");
    CInstrumentWithList instrument(GetParam());
    ASSERT_TRUE(instrument.Start());
    Orsk::FileManager::CFileManager& manager = instrument.Manager();
    for (int p = 0; p < manager.GetPartitionCount(); ++p) {
        const Orsk::FileManager::CPartition* live = manager.GetPartition(p);
        ASSERT_NE(live, nullptr);
        SCOPED_TRACE(live->GetName().ToStdString());
        const Orsk::Product::SPartition& model = Orsk::Product::GetProduct()->GetPartition(live->GetName());
        CSessionLibrarian owner(*live, p);
        SPartitionFeatures features;
        CListPtr list = instrument.MakeList(owner, p, features);

        list->Rebuild(CSessionLibrarian::Titles(), live->GetFiles(), false, false);
        long expected = 0;
        for (const auto& [where, file] : live->GetFiles())
            expected += features.modelFlag6 && file->GetLocationCount() == 4 ? 4 : 1;
        ASSERT_EQ(list->GetItemCount(), expected);
        CFileListModel& rows = list->GetModel();
        for (long row = 0; row < expected; ++row) {
            const CItem& item = rows.Row(static_cast<size_t>(row));
            EXPECT_EQ(list->GetItemText(row, COLUMN_LOCATION), model.FormatLocation(static_cast<uint32_t>(item.GetLocation())));
            EXPECT_EQ(list->GetItemText(row, COLUMN_NAME), model.FormatName(item.GetName()));
            EXPECT_EQ(list->GetItemText(row, COLUMN_BANK), owner.GetBankLabel(item.GetBank()));
        }

        list->Rebuild(CSessionLibrarian::Titles(), live->GetFiles(), true, false);
        std::set<std::pair<int32_t, int32_t>> shown;
        for (size_t row = 0; row < rows.GetRowCount(); ++row)
            EXPECT_TRUE(shown.emplace(rows.Row(row).GetBank(), rows.Row(row).GetLocation()).second) << "a location twice";
        for (const SBankSpan& span : owner.MakeSetup().banks)
            for (uint32_t location = 0; location < std::min<uint32_t>(span.locationCount, 1024); ++location)
                EXPECT_EQ(shown.count({span.bank, static_cast<int32_t>(location)}), 1u) << span.bank << ":" << location;
        EXPECT_EQ(list->GetSortColumn(), COLUMN_LOCATION);
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, EveryModel, testing::ValuesIn(ModelKeys()),
                         [](const testing::TestParamInfo<std::string_view>& info) {
                             std::string name(info.param);
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(FileList, ShowsStatusTextsColoursAndContinuationRows)
{
    // This partition's files of four locations get their rows.
    CListOnInstrument on("Samp Lib", [](SPartitionFeatures& features) { features.modelFlag6 = true; });
    ASSERT_TRUE(on.Ready());
    CFileListCtrl* list = &on.List();
    const int p = on.Index();

    list->Rebuild(CSessionLibrarian::Titles(), on.Files(), false, false);
    CFileListModel& rows = list->GetModel();
    const long broken = FindRow(rows, SFileLocation(p, 0, 20));
    const long foreign = FindRow(rows, SFileLocation(p, 0, 21));
    const long quad = FindRow(rows, SFileLocation(p, 0, 23));
    ASSERT_GE(broken, 0);
    ASSERT_GE(foreign, 0);
    ASSERT_GE(quad, 0);
    EXPECT_EQ(list->GetItemText(broken, COLUMN_STATUS).BeforeFirst(','), "Broken - Invalid checksum");
    EXPECT_TRUE(list->GetItemText(foreign, COLUMN_STATUS).Contains("Please Substitute this file with a new one from"));
    EXPECT_EQ(rows.GetRowLook(broken), CFileListModel::LOOK_ERROR);
    for (int32_t i = 1; i <= 3; ++i) {
        CItem* row = nullptr;
        ASSERT_TRUE(list->FindRowItem(SFileLocation(p, 0, 23 + i), row));
        EXPECT_TRUE(row->IsContinuation());
        EXPECT_EQ(list->GetItemText(FindRow(rows, SFileLocation(p, 0, 23 + i)), COLUMN_NAME), "Quad Grand");
    }
    EXPECT_TRUE(list->IsMultiLocationHeadAt(SFileLocation(p, 0, 23)));
    list->SortByColumn(COLUMN_NAME);
    Sorvel::Test::SaveScreenshot(&on.Frame(), "filelist_normal");

    list->Rebuild(CSessionLibrarian::Titles(), on.Files(), true, false);
    EXPECT_TRUE(list->HasFlag(wxLC_HRULES));
    EXPECT_EQ(list->GetSortColumn(), COLUMN_LOCATION);
    // The organise page advises substituting only the sound whose name came garbled: the
    // instrument's own accented names ("Chör Aahs") it shows as they are.
    const wxString accented = wxString::FromUTF8("Ch\u00F6r Aahs");
    const long garbled = FindRow(rows, SFileLocation(p, 0, 21));
    bool accentedShown = false;
    for (long row = 0; row < list->GetItemCount(); ++row) {
        const wxString name = list->GetItemText(row, COLUMN_NAME);
        accentedShown = accentedShown || name == accented;
        EXPECT_EQ(list->GetItemText(row, COLUMN_STATUS).Contains("Please Substitute"), row == garbled)
            << name << ": " << list->GetItemText(row, COLUMN_STATUS);
    }
    EXPECT_TRUE(accentedShown) << "the instrument's accented name is listed as it holds it";
    list->EnsureVisible(FindRow(rows, SFileLocation(p, 0, 30)));
    list->GetSelection().SelectRows({FindRow(rows, SFileLocation(p, 0, 23))}, true);
    Sorvel::Test::SaveScreenshot(&on.Frame(), "filelist_organize");

    // The selection survives a rebuild, by location.
    list->Rebuild(CSessionLibrarian::Titles(), on.Files(), true, false);
    std::vector<SFileLocation> selected;
    list->GetSelection().GetSelectedFileLocations(selected);
    EXPECT_EQ(selected, std::vector<SFileLocation>{SFileLocation(p, 0, 23)});

    list->Rebuild(CSessionLibrarian::Titles(), on.Files(), false, false);
    EXPECT_FALSE(list->HasFlag(wxLC_HRULES));
}

// The status column has its title as the others have theirs. A name or a status too wide
// for its column (a name as long as the partition takes, of letters wider than most; the
// advice to substitute a file with an odd name) ends in an ellipsis in the cell; the row under
// the mouse shows each cut text whole as its tooltip, as long as its column is too narrow for
// it, measured in the font the row is drawn in.
TEST(FileList, TextsCutOffByTheirColumnsAreReadWholeInTheRowsTooltip)
{
    CListOnInstrument on("Samp Lib");
    ASSERT_TRUE(on.Ready());
    CFileListCtrl& list = on.List();
    const int p = on.Index();
    // Copies of the partition's files: one takes the longest name, one is in transfer.
    const wxString longest = wxString::FromUTF8(kLongestName);
    ASSERT_EQ(static_cast<int>(longest.length()),
              Orsk::Product::GetProduct()->GetPartition(on.Partition().GetName()).GetNameLimit());
    std::vector<CFile> files;
    for (const auto& [where, file] : on.Files())
        files.push_back(*file);
    const auto copyAt = [&](int32_t location) -> CFile& {
        return *std::find_if(files.begin(), files.end(), [&](const CFile& file) {
            return file.GetFileLocation() == SFileLocation(p, 0, location);
        });
    };
    copyAt(0).SetName(longest);
    copyAt(1).SetTransferFlag(CFile::TRANSFER_DOWNLOADING);
    CFileListModel::ShownFiles shown;
    for (const CFile& file : files)
        shown.push_back(&file);
    list.Rebuild(CSessionLibrarian::Titles(), shown, false, false);
    list.SetQueueMode(true);
    wxListItem header;
    header.SetMask(wxLIST_MASK_TEXT);
    ASSERT_TRUE(list.GetColumn(COLUMN_STATUS, header));
    EXPECT_EQ(header.GetText(), "Status");
    CFileListModel& rows = list.GetModel();
    const long longRow = FindRow(rows, SFileLocation(p, 0, 0));
    const long inTransfer = FindRow(rows, SFileLocation(p, 0, 1));
    const long foreign = FindRow(rows, SFileLocation(p, 0, 21));
    const long broken = FindRow(rows, SFileLocation(p, 0, 20));
    ASSERT_TRUE(longRow >= 0 && inTransfer >= 0 && foreign >= 0 && broken >= 0);
    ASSERT_EQ(rows.GetRowLook(inTransfer), CFileListModel::LOOK_TRANSFER);
    ASSERT_TRUE(list.GetRowFont(inTransfer).GetWeight() > list.GetFont().GetWeight()) << "drawn bold";
    const wxString advice =
        "Please Substitute this file with a new one from " + Orsk::Product::GetMakerWebAddress() + ".";
    const wxString status = list.GetItemText(foreign, COLUMN_STATUS);
    ASSERT_TRUE(status.EndsWith(advice)) << status;

    // The widths the list gives the columns cut the longest name and the advice.
    wxWindow& rowsWindow = *list.GetRowsWindow();
    const int name = list.GetColumnWidth(COLUMN_NAME);
    const int narrow = list.GetColumnWidth(COLUMN_STATUS);
    const auto fitting = [&](const wxString& text) { return rowsWindow.GetTextExtent(text).x + 40; };
    ASSERT_GT(fitting(longest), name + 40) << "the longest name fits the column as it is";
    ASSERT_GT(fitting(status), narrow + 40) << "the advice fits the column as it is";
    Sorvel::Test::SaveScreenshot(&on.Frame(), "filelist_cut_texts");
    // Wide enough for a name in the list's font, too narrow for it in bold.
    const wxString boldName = list.GetItemText(inTransfer, COLUMN_NAME);
    const int plainOnly = fitting(boldName) - 40 + Orsk::DpiScale(10);
    wxClientDC boldDc(&rowsWindow);
    boldDc.SetFont(list.GetRowFont(inTransfer));
    ASSERT_GT(boldDc.GetTextExtent(boldName).x + Orsk::DpiScale(8), plainOnly) << "bold is not wider";

    struct SCase {
        const char* name;
        long row;  // -1: below the last row
        int nameWidth;
        int statusWidth;
        wxString tip;
    };
    const wxString piano = list.GetItemText(foreign, COLUMN_NAME);
    // Accented letters the instrument shows get no advice: the short status stays whole.
    const wxString longStatus = list.GetItemText(longRow, COLUMN_STATUS);
    ASSERT_FALSE(longStatus.Contains("Substitute")) << longStatus;
    const int roomy = std::max(fitting(status), fitting(longStatus));
    const SCase cases[] = {
        {"the longest name cut off", longRow, name, roomy, longest},
        {"the longest name cut off, its short status whole", longRow, name, narrow, longest},
        {"a fault that fits", broken, name, narrow, ""},
        {"below the rows", -1, name, narrow, ""},
        {"the longest name in a column widened for it", longRow, fitting(longest), roomy, ""},
        {"advice cut off", foreign, name, narrow, status},
        {"advice in a column widened for it", foreign, name, roomy, ""},
        {"a short name in a column narrowed below it", foreign, fitting(piano) / 2, roomy, piano},
        {"a name in transfer, bold", inTransfer, plainOnly, narrow, boldName},
        {"the longest name cut off again", longRow, name, roomy, longest},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        list.SetColumnWidth(COLUMN_NAME, c.nameWidth);
        list.SetColumnWidth(COLUMN_STATUS, c.statusWidth);
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetPosition(wxPoint(10, c.row >= 0 ? RowY(list, c.row) : RowY(list, list.GetItemCount() - 1) + 200));
        motion.SetEventObject(&rowsWindow);
        rowsWindow.GetEventHandler()->ProcessEvent(motion);
        EXPECT_EQ(rowsWindow.GetToolTipText(), c.tip);
    }
}

// The toolkit keeps row numbers selected. Whatever moves the rows, the selection stays on the
// files the user chose: a transfer's new file that sorts above them, the download queue's
// order, a sort held back while the list was disabled, a column sort; nowhere does Delete
// then act on a file the user never chose.
TEST(FileList, TheSelectionStaysOnTheChosenFilesWhenRowsMove)
{
    CInstrumentWithList instrument("brallo2");
    ASSERT_TRUE(instrument.Start());
    const int p = instrument.Find("Samp Lib");
    const Orsk::FileManager::CPartition& live = *instrument.Manager().GetPartition(p);
    CSessionLibrarian owner(live, p);
    SPartitionFeatures features;
    CListPtr list = instrument.MakeList(owner, p, features);
    list->SetSize(instrument.Frame().GetClientSize());
    instrument.Frame().Show();

    // Copies of the partition's files, so that one can arrive and others be in transfer.
    std::vector<CFile> files;
    int32_t free = 0;
    for (const auto& [where, file] : live.GetFiles()) {
        files.push_back(*file);
        if (where.bank == 0)
            free = std::max(free, where.location + 1);
    }
    ASSERT_GE(files.size(), 4u);
    CFileListModel::ShownFiles shown;
    for (const CFile& file : files)
        shown.push_back(&file);
    list->Rebuild(CSessionLibrarian::Titles(), shown, false, false);
    list->SortByColumn(COLUMN_NAME);
    CFileListModel& rows = list->GetModel();
    const std::set<SFileLocation> chosen = {rows.Row(1).GetFileLocation(), rows.Row(2).GetFileLocation()};
    list->GetSelection().SelectRows({1, 2}, true);
    const auto selected = [&] {
        std::vector<SFileLocation> locations;
        list->GetSelection().GetSelectedFileLocations(locations);
        return std::set<SFileLocation>(locations.begin(), locations.end());
    };
    ASSERT_EQ(selected(), chosen);

    // A file arrives whose name sorts first: every row below it moves down one.
    CFile arriving = files.front();
    arriving.SetFileLocation(SFileLocation(p, 0, free));
    arriving.SetName("  Arriving First");
    arriving.SetTransferFlag(CFile::TRANSFER_DOWNLOADING);
    shown.push_back(&arriving);
    list->Rebuild(CSessionLibrarian::Titles(), shown, false, false);
    ASSERT_EQ(rows.Row(0).GetName(), "  Arriving First");
    EXPECT_EQ(selected(), chosen) << "a new row at the top";

    // The download queue puts the file in transfer first.
    list->SetQueueMode(true);
    EXPECT_EQ(selected(), chosen) << "the queue's order";
    list->SetQueueMode(false);

    // Sorted by status while the list is disabled, the sort waits for the list to come back.
    list->SortByStatus();
    list->Enable(false);
    files[3].SetTransferFlag(CFile::TRANSFER_QUEUED);
    list->Rebuild(CSessionLibrarian::Titles(), shown, false, false);
    ASSERT_TRUE(rows.IsResortPending());
    EXPECT_EQ(selected(), chosen) << "a rebuild while disabled";
    list->Enable(true);
    EXPECT_EQ(selected(), chosen) << "the held-back sort";

    list->SortByColumn(COLUMN_LOCATION);
    EXPECT_EQ(selected(), chosen) << "a column sort";
    Sorvel::Test::SaveScreenshot(&instrument.Frame(), "filelist_selection_kept");

    // With every row selected a sort keeps every row so, and the file that was last keeps
    // the focus.
    list->GetSelection().SelectAll();
    const SFileLocation last = rows.Row(rows.GetRowCount() - 1).GetFileLocation();
    list->SortByColumn(COLUMN_NAME);
    EXPECT_EQ(list->GetSelectedItemCount(), list->GetItemCount()) << "a sort of every row";
    ASSERT_GE(list->GetFocusedItem(), 0);
    EXPECT_EQ(rows.Row(static_cast<size_t>(list->GetFocusedItem())).GetFileLocation(), last);
    EXPECT_EQ(list->GetSelection().Summary().SelectedRows(), static_cast<size_t>(list->GetItemCount()));

    // A list that does not keep its selection (the page's other pane) drops it rather than
    // leave it on the files that came to its rows.
    list->GetSelection().SetKeepSelection(false);
    shown.pop_back();
    list->Rebuild(CSessionLibrarian::Titles(), shown, false, false);
    EXPECT_TRUE(selected().empty());
}

TEST(FileList, HeaderClicksSortAndMarkTheColumn)
{
    SPartitionFeatures features;
    CListOnInstrument on("Samp Lib", [&](SPartitionFeatures& given) { features = given; });
    ASSERT_TRUE(on.Ready());
    CFileListCtrl* list = &on.List();
    list->Rebuild(CSessionLibrarian::Titles(), on.Files(), false, false);
    ASSERT_GT(list->GetItemCount(), 2);

    const auto title = [&](int column) {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(column, item);
        return item.GetText();
    };
    wxListEvent click(wxEVT_LIST_COL_CLICK, CFileListCtrl::kListId);
    click.SetEventObject(list);
    click.m_col = COLUMN_NAME;
    list->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(title(COLUMN_NAME), wxString::FromUTF8("Name\u25B4"));
    EXPECT_EQ(title(COLUMN_BANK), "Bank");
    list->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(title(COLUMN_NAME), wxString::FromUTF8("Name\u25BE"));
    EXPECT_GE(list->GetItemText(0, COLUMN_NAME).CmpNoCase(list->GetItemText(list->GetItemCount() - 1, COLUMN_NAME)), 0);

    // Titles given again keep the width the user gave a shown column.
    list->SetColumnWidth(COLUMN_NAME, 250);
    list->SetupColumns(CSessionLibrarian::Titles());
    EXPECT_EQ(list->GetColumnWidth(COLUMN_NAME), 250);

    // A hidden column cannot be widened.
    wxListEvent widen(wxEVT_LIST_COL_BEGIN_DRAG, CFileListCtrl::kListId);
    widen.SetEventObject(list);
    widen.m_col = COLUMN_CATEGORY;
    list->GetEventHandler()->ProcessEvent(widen);
    EXPECT_EQ(widen.IsAllowed(), features.searchCategories);
}

TEST(FileList, DragsOverAndDropsOnTheList)
{
    // A partition of one bank of eight locations: its rows end well above the list's end.
    CInstrumentWithList instrument("brallo2");
    ASSERT_TRUE(instrument.Start());
    const int p = instrument.Find("Live");
    ASSERT_GE(p, 0);
    const Orsk::FileManager::CPartition& live = *instrument.Manager().GetPartition(p);
    CSessionLibrarian owner(live, p);
    SPartitionFeatures features;
    CListPtr list = instrument.MakeList(owner, p, features);
    list->SetSize(instrument.Frame().GetClientSize());
    instrument.Frame().Show();
    CPageDrag page;
    list->SetParentDragDrop(&page);
    CFileListModel& rows = list->GetModel();

    // Outside organize mode: files of the desktop are copied; below the rows they go to
    // no bank while every bank is shown, else to the bank shown.
    list->Rebuild(CSessionLibrarian::Titles(), live.GetFiles(), false, false);
    const int below = list->GetRowsWindow()->GetClientSize().y - 10;
    ASSERT_LT(list->HitRow(5, below), 0);
    EXPECT_EQ(list->OnDragOver(5, below, wxDragMove), wxDragCopy);
    wxFileDataObject files;
    files.AddFile("/tmp/Grand.usmp");
    EXPECT_EQ(list->OnDropFiles(5, below, files, wxDragCopy), wxDragCopy);
    EXPECT_EQ(owner.droppedAt, SFileLocation(p, -1, -1));
    EXPECT_EQ(owner.droppedFiles, wxArrayString(1, "/tmp/Grand.usmp"));
    owner.allBanks = false;
    owner.currentBank = 1;
    list->OnDropFiles(5, below, files, wxDragCopy);
    EXPECT_EQ(owner.droppedAt, SFileLocation(p, -1, -1)) << "a partition of one bank";
    owner.allBanks = true;

    // Organize mode: a drag of three locations within the page marks three rows from the
    // row under the pointer, nothing where fewer rows are left, and nothing over no row.
    list->Rebuild(CSessionLibrarian::Titles(), live.GetFiles(), true, false);
    page.count = 3;
    EXPECT_EQ(list->OnDragOver(300, RowY(*list.get(), 2), wxDragMove), wxDragMove);
    EXPECT_EQ(rows.GetDropHighlight().GetFirst(), 2);
    EXPECT_EQ(rows.GetDropHighlight().GetCount(), 3);
    EXPECT_EQ(list->OnDragOver(300, RowY(*list.get(), 2), wxDragCopy), wxDragMove) << "no duplicate on this partition";
    SFileListSetup duplicating = owner.MakeSetup();
    duplicating.canDuplicateOnDrop = true;
    list->SetSetup(duplicating);
    // The toolkit suggests a copy for a drag without any key: only Ctrl copies.
    EXPECT_EQ(list->OnDragOver(300, RowY(*list.get(), 4), wxDragCopy), wxDragMove) << "a plain drag moves";
    wxUIActionSimulator keys;
    keys.KeyDown(WXK_CONTROL);
    EXPECT_TRUE(Sorvel::Test::PumpUntil([] { return wxGetKeyState(WXK_CONTROL); }));
    EXPECT_EQ(list->OnDragOver(300, RowY(*list.get(), 4), wxDragCopy), wxDragCopy) << "Ctrl copies";
    keys.KeyUp(WXK_CONTROL);
    EXPECT_TRUE(Sorvel::Test::PumpUntil([] { return !wxGetKeyState(WXK_CONTROL); }));
    EXPECT_EQ(rows.GetDropHighlight().GetFirst(), 4);
    Sorvel::Test::SaveScreenshot(&instrument.Frame(), "filelist_drop_highlight");

    const long last = list->GetItemCount() - 1;
    list->EnsureVisible(last);
    list->OnDragOver(300, RowY(*list.get(), last - 1), wxDragMove);
    EXPECT_EQ(rows.GetDropHighlight().GetFirst(), -1) << "two rows left for three locations";
    list->EnsureVisible(0);
    list->OnDragOver(300, RowY(*list.get(), 1), wxDragMove);
    list->OnLeave();
    EXPECT_EQ(rows.GetDropHighlight().GetFirst(), -1);

    page.count = 0;
    EXPECT_EQ(list->OnDragOver(300, RowY(*list.get(), 1), wxDragMove), wxDragCopy) << "files of the desktop";
    EXPECT_EQ(list->OnDragOver(300, list->GetRowsWindow()->GetClientSize().y + 50, wxDragMove), wxDragNone);

    // Drops: on a row, its location; over no row, nothing.
    IDListDataObject ids(p);
    ids.AddLocation(0, 0);
    ids.AddLocation(0, 1);
    const int targetY = RowY(*list.get(), 5);
    const CItem& target = rows.Row(5);
    EXPECT_EQ(list->OnDropIDs(700, targetY, ids, wxDragMove), wxDragCopy);
    EXPECT_EQ(owner.droppedAt, SFileLocation(p, target.GetBank(), target.GetLocation()));
    EXPECT_EQ(owner.droppedIds, ids.GetLocations());
    owner.droppedAt = SFileLocation();
    EXPECT_EQ(list->OnDropIDs(700, list->GetRowsWindow()->GetClientSize().y + 50, ids, wxDragMove), wxDragNone);
    EXPECT_EQ(owner.droppedAt, SFileLocation());
}

// The drop target hands data on to its list as the data object received it.
// The pointer of a drag shows what is dragged: the label drawn in a framed box, wider for a
// longer label.
TEST(FileList, TheDragPictureShowsItsLabel)
{
    wxFrame frame(nullptr, wxID_ANY, "drag");
    const wxIcon one = Orsk::FileManager::View::CDropSource::MakeDragIcon("Grand", frame);
    const wxIcon many = Orsk::FileManager::View::CDropSource::MakeDragIcon("12 programs", frame);
    ASSERT_TRUE(one.IsOk());
    ASSERT_TRUE(many.IsOk());
    EXPECT_GT(many.GetWidth(), one.GetWidth());
    wxBitmap picture;
    picture.CopyFromIcon(many);
    const wxImage image = picture.ConvertToImage();
    EXPECT_EQ(wxColour(image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0)), wxColour(140, 26, 17))
        << "the frame";
    const wxColour ground(image.GetRed(3, 3), image.GetGreen(3, 3), image.GetBlue(3, 3));
    int drawn = 0;
    for (int x = 3; x < image.GetWidth() - 3; ++x)
        for (int y = 3; y < image.GetHeight() - 3; ++y)
            drawn += wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) != ground ? 1 : 0;
    EXPECT_GT(drawn, 20) << "the label is drawn";
}

TEST(FileList, DropTargetForwardsToItsList)
{
    CInstrumentWithList instrument("brallo2");
    ASSERT_TRUE(instrument.Start());
    const Orsk::FileManager::CPartition& live = *instrument.Manager().GetPartition(1);
    CSessionLibrarian owner(live, 1);
    SPartitionFeatures features;
    CListPtr list = instrument.MakeList(owner, 1, features);
    list->Rebuild(CSessionLibrarian::Titles(), live.GetFiles(), true, false);
    CPageDrag page;
    page.count = 2;
    list->SetParentDragDrop(&page);

    CLibrarianDropTarget target(*list.get());
    EXPECT_EQ(target.OnDragOver(300, RowY(*list.get(), 0), wxDragMove), wxDragMove);
    EXPECT_EQ(list->GetModel().GetDropHighlight().GetCount(), 2);
    target.OnLeave();
    EXPECT_EQ(list->GetModel().GetDropHighlight().GetFirst(), -1);
    EXPECT_TRUE(target.OnDrop(0, 0));

    // Below the rows of a partition of several banks, with one bank shown: that bank.
    list->SetSize(instrument.Frame().GetClientSize());
    list->Rebuild(CSessionLibrarian::Titles(), live.GetFiles(), false, false);
    owner.allBanks = false;
    owner.currentBank = 2;
    wxFileDataObject files;
    files.AddFile("/tmp/Grand.upno");
    const int below = list->GetRowsWindow()->GetClientSize().y - 10;
    ASSERT_LT(list->HitRow(5, below), 0);
    list->OnDropFiles(5, below, files, wxDragCopy);
    EXPECT_EQ(owner.droppedAt, SFileLocation(1, 2, -1));

    // What a foreign program may send: refused, so a drop of it fetches nothing.
    IDListDataObject received;
    const uint8_t negative[] = {0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_FALSE(received.SetData(sizeof negative, negative));
    EXPECT_FALSE(received.TakeReceived());
    EXPECT_EQ(received.GetLastResult(), SIDList::DECODE_NEGATIVE_COUNT);

    IDListDataObject sent(1);
    sent.AddLocation(0, 3);
    std::vector<uint8_t> bytes(sent.GetDataSize());
    ASSERT_TRUE(sent.GetDataHere(bytes.data()));
    EXPECT_TRUE(received.SetData(bytes.size(), bytes.data()));
    EXPECT_TRUE(received.TakeReceived());
    EXPECT_FALSE(received.TakeReceived());
    EXPECT_EQ(received.GetLocations(), sent.GetLocations());
    EXPECT_EQ(received.GetFormat().GetId(), "IDListFormat");
}
