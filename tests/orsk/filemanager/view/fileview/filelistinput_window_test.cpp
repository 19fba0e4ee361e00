// Working in a file list under a virtual X server: selections and what the owner hears of
// them, the keys, Auto Select with a timer the test fires, the context menu's commands and
// the data of a drag.
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include <wx/frame.h>

#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/view/filelistmodel/efilelistcolumn.h"
#include "orsk/filemanager/view/filelistmodel/efilelistmenuid.h"
#include "orsk/filemanager/view/fileview/autoselect.h"
#include "orsk/filemanager/view/fileview/filelistcommands.h"
#include "orsk/filemanager/view/fileview/filelistctrl.h"
#include "orsk/filemanager/view/fileview/filelistevents.h"
#include "orsk/filemanager/view/fileview/filelistselection.h"
#include "orsk/filemanager/view/fileview/idlistdataobject.h"
#include "orsk/filemanager/view/fileview/rowdrag.h"
#include "tests/orsk/filemanager/view/fileview/listoninstrument.h"
#include "tests/support/eventpump.h"
#include "tests/support/listkeys.h"
#include "tests/support/windowtest.h"

using namespace Orsk::FileManager::View;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Sorvel::Test::CListOnInstrument;

namespace {

// A one-shot timer that never runs by itself: the test fires it.
class CManualTimer : public wxTimer {
public:
    // The base class's Start is not called, so no toolkit timer is ever set up and Notify runs
    // just when the test calls it. A start while an earlier one is pending counts again, which
    // lets a test tell restarts from a single start.
    bool Start(int milliseconds, bool oneShot) override
    {
        ++starts;
        lastDelay = milliseconds;
        EXPECT_TRUE(oneShot);
        // True is what wxTimer answers for a timer that started, so the caller goes on as if the
        // delay were running.
        return true;
    }
    int starts = 0;
    int lastDelay = 0;
};

// What the list tells the windows above it, in order: "<event> <value>".
class CHeard {
public:
    // Command events climb from the list to its parents, so binding on the frame hears them
    // without touching the list. The handlers hold this object's address, so it must not be copied
    // or moved after construction.
    explicit CHeard(wxWindow& window)
    {
        const std::pair<wxEventTypeTag<wxCommandEvent>, const char*> types[] = {
            {EVT_FILE_LIST_SELECTED, "selected"},
            {EVT_FILE_LIST_DESELECTED, "deselected"},
            {EVT_FILE_LIST_SELECT_IN_INSTRUMENT, "select-in-instrument"},
            {EVT_FILE_LIST_UPLOAD, "upload"},
            {EVT_FILE_LIST_DOWNLOAD, "download"},
            {EVT_FILE_LIST_DELETE, "delete"},
            {EVT_FILE_LIST_DELETE_FROM_QUEUE, "delete-from-queue"},
            {EVT_FILE_LIST_REFRESH, "refresh"},
            {EVT_FILE_LIST_RENAME, "rename"},
            {EVT_FILE_LIST_RELINK_DEPENDENCY, "relink-dependency"},
            {EVT_FILE_LIST_RESTORE, "restore"},
        };
        for (const auto& [type, name] : types) {
            // As a std::string the name can be joined with the value, and each handler keeps its
            // own copy: an upload event with the value 0 is recorded as "upload 0".
            const std::string text = name;
            window.Bind(type, [this, text](wxCommandEvent& event) {
                heard.push_back(text + " " + std::to_string(event.GetInt()));
                // Sender and listener may read either number, so the event's id must repeat its
                // value: "relink-dependency 3" has 3 in both.
                EXPECT_EQ(event.GetId(), event.GetInt());
                // Runs inside the delivery, so the callback sees the list as it is at that moment
                // and not as it is once all events are handled. An empty std::function would throw
                // if called, hence the test.
                if (onHeard)
                    onHeard();
            });
        }
    }
    std::vector<std::string> Take()
    {
        // Notifications may still be queued, so they are delivered first. Without this a check
        // could miss an event, or the next Take could report it in the wrong step.
        Sorvel::Test::Drain();
        // Leaves an empty record, so each Take returns just what was heard since the one before.
        // Several tests call it merely to discard the events of their preparation.
        return std::exchange(heard, {});
    }
    std::vector<std::string> heard;
    std::function<void()> onHeard;
};

// These are row numbers, not files: they say nothing about the same files after a sort or rebuild.
// The tests compare them with ascending lists.
std::vector<long> Selected(CFileListCtrl& list)
{
    std::vector<long> rows;
    list.GetSelection().GetSelectedRows(rows);
    return rows;
}

// Delivers the key at once to the list's handlers. True means a handler skipped it and so let it
// pass on; false for a key such as Delete means that the list kept it for itself.
bool Key(CFileListCtrl& list, int code)
{
    wxKeyEvent key(wxEVT_CHAR);
    key.m_keyCode = code;
    key.SetEventObject(&list);
    list.GetEventHandler()->ProcessEvent(key);
    return key.GetSkipped();
}

// No menu is opened: the command goes straight to the list, so whether the menu would show the
// entry enabled plays no part here.
void Menu(CFileListCtrl& list, int id)
{
    wxCommandEvent click(wxEVT_MENU, id);
    click.SetEventObject(&list);
    list.GetEventHandler()->ProcessEvent(click);
}

} // namespace

TEST(FileListInput, SelectingAnyRowOfAFileOfFourLocationsSelectsItWholeBeforeTheOwnerHears)
{
    CListOnInstrument on("Samp Lib", [](SPartitionFeatures& f) { f.modelFlag6 = true; });
    ASSERT_TRUE(on.Ready());
    CFileListCtrl& list = on.List();
    list.Rebuild(on.Titles(), on.Files(), true, false);
    CHeard heard(on.Frame());
    // The file starts at location 23 and takes 23 to 26, which organize mode shows in the rows
    // head to head + 3.
    const long head = FindRow(list.GetModel(), SFileLocation(on.Index(), 0, 23));
    std::vector<long> whenHeard;
    // Each notification overwrites the snapshot, so it ends as the selection seen at the last one.
    heard.onHeard = [&] { whenHeard = Selected(list); };

    list.Select(head + 2);
    const std::vector<std::string> told = heard.Take();
    ASSERT_FALSE(told.empty());
    // The value is the row that was picked, not the head of its file. With the head in row 23 this
    // reads "selected 25".
    EXPECT_EQ(told.front(), "selected " + std::to_string(head + 2));
    EXPECT_EQ(whenHeard, (std::vector<long>{head, head + 1, head + 2, head + 3}));
    EXPECT_EQ(Selected(list), whenHeard);
    list.EnsureVisible(head + 3);
    Sorvel::Test::SaveScreenshot(&on.Frame(), "filelist_selection");

    // The drag of that file carries its four locations and marks four rows within the page.
    wxString refusal;
    std::unique_ptr<IDListDataObject> data = list.GetRowDrag().MakeDragData(refusal);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetLocations().size(), 4u);
    // Although the third row was picked, the drag starts at the file's first location.
    EXPECT_EQ(data->GetLocations().front(), SFileLocation(on.Index(), 0, 23));
}

TEST(FileListInput, BulkSelectionTellsOnce)
{
    CListOnInstrument on("Samp Lib");
    ASSERT_TRUE(on.Ready());
    CFileListCtrl& list = on.List();
    list.Rebuild(on.Titles(), on.Files(), false, false);
    CHeard heard(on.Frame());
    // The bulk notifications carry the number of the last row: with 12 rows both expected values
    // are 11.
    const long last = list.GetItemCount() - 1;

    list.GetSelection().SelectAll();
    EXPECT_EQ(heard.Take(), std::vector<std::string>{"selected " + std::to_string(last)});
    list.GetSelection().SelectAll();
    EXPECT_TRUE(heard.Take().empty()) << "nothing changed";
    EXPECT_EQ(static_cast<long>(Selected(list).size()), last + 1);
    list.GetSelection().DeselectAll();
    EXPECT_EQ(heard.Take(), std::vector<std::string>{"deselected " + std::to_string(last)});
    EXPECT_TRUE(Selected(list).empty());
    list.Select(0);
    heard.Take();
    list.GetSelection().InvertSelection();
    // One row was selected of last + 1, so the inversion leaves last rows: 11 of 12.
    EXPECT_EQ(static_cast<long>(Selected(list).size()), last);
    EXPECT_FALSE(list.IsSelected(0));
}

// After a rebuild, a header click or an inversion the owner hears once for the whole
// selection, however many rows it holds: every notification makes the panes above gather
// what the selection uses again.
TEST(FileListInput, BulkChangesOfTheSelectionTellOnceAndKeepTheFiles)
{
    CListOnInstrument on("Samp Lib");
    ASSERT_TRUE(on.Ready());
    CFileListCtrl& list = on.List();
    list.Rebuild(on.Titles(), on.Files(), false, false);
    CHeard heard(on.Frame());
    list.GetSelection().SelectAll();
    heard.Take();
    // Sorted by location, so that the same files compare equal whatever row order a sort or
    // rebuild gave them.
    const auto selectedFiles = [&] {
        std::vector<SFileLocation> locations;
        list.GetSelection().GetSelectedFileLocations(locations);
        std::sort(locations.begin(), locations.end());
        return locations;
    };
    const std::vector<SFileLocation> all = selectedFiles();
    ASSERT_GT(all.size(), 5u);
    // One notification, of a selected row.
    const auto toldOnce = [&](const std::vector<std::string>& told) {
        // rfind from position 0 tests the prefix only, so "deselected 4" does not pass. The prefix
        // has nine characters, so substr(9) of "selected 14" is "14". The size is tested first
        // because front() needs an element.
        return told.size() == 1 && told.front().rfind("selected ", 0) == 0 &&
               list.IsSelected(std::stol(told.front().substr(9)));
    };

    list.Rebuild(on.Titles(), on.Files(), false, false);
    std::vector<std::string> told = heard.Take();
    EXPECT_TRUE(toldOnce(told)) << "a rebuild: " << testing::PrintToString(told);
    EXPECT_EQ(selectedFiles(), all);

    // The header click as the toolkit posts it.
    auto* click = new wxListEvent(wxEVT_LIST_COL_CLICK, CFileListCtrl::kListId);
    click->SetEventObject(&list);
    click->m_col = COLUMN_NAME;
    // wxQueueEvent takes ownership of the event, so it is neither deleted nor used here
    // afterwards. It is handled in the next Take, which drains the queue before it returns the
    // record.
    wxQueueEvent(&list, click);
    told = heard.Take();
    EXPECT_TRUE(toldOnce(told)) << "a sort: " << testing::PrintToString(told);
    EXPECT_EQ(selectedFiles(), all);

    // With every row but the first selected, the inversion has a single possible result, so the
    // exact text can be expected.
    list.Select(0, false);
    heard.Take();
    list.GetSelection().InvertSelection();
    EXPECT_EQ(heard.Take(), std::vector<std::string>{"selected 0"});
    EXPECT_EQ(Selected(list), std::vector<long>{0});
    list.GetSelection().InvertSelection();
    told = heard.Take();
    EXPECT_TRUE(toldOnce(told)) << "an inversion: " << testing::PrintToString(told);
    EXPECT_EQ(Selected(list).size(), all.size() - 1);

    // Files that are gone leave nothing selected, and the owner hears that too.
    list.Rebuild(on.Titles(), Orsk::Protocol::FileTransfer::CFileMap(), false, false);
    // The 0 cannot be a row here: without files a list outside organize mode has no rows.
    EXPECT_EQ(heard.Take(), std::vector<std::string>{"deselected 0"});
    EXPECT_TRUE(Selected(list).empty());
}

TEST(FileListInput, Keys)
{
    CListOnInstrument on("Samp Lib");
    ASSERT_TRUE(on.Ready());
    CFileListCtrl& list = on.List();
    list.Rebuild(on.Titles(), on.Files(), true, false);
    CHeard heard(on.Frame());
    // Organize mode gives a place without a file a row of its own, which the Delete check below
    // needs.
    const long empty = FindRow(list.GetModel(), SFileLocation(on.Index(), 0, 30));
    const long file = FindRow(list.GetModel(), SFileLocation(on.Index(), 0, 20));

    EXPECT_TRUE(Key(list, WXK_ESCAPE)) << "Escape passes on";
    EXPECT_EQ(heard.Take(), std::vector<std::string>{"deselected 0"}) << "even with nothing selected";

    list.Select(empty);
    heard.Take();
    // The key is kept even when there is nothing to delete, so it does not pass on to other
    // handling.
    EXPECT_FALSE(Key(list, WXK_DELETE));
    EXPECT_TRUE(heard.Take().empty()) << "no file to delete";
    // Select adds to the selection: the empty row stays selected beside the file, and one file
    // among the rows is enough for the request to go out.
    list.Select(file);
    heard.Take();
    EXPECT_FALSE(Key(list, WXK_BACK));
    EXPECT_EQ(heard.Take(), std::vector<std::string>{"delete 0"});
    EXPECT_FALSE(Key(list, WXK_F5));
    EXPECT_EQ(heard.Take(), std::vector<std::string>{"refresh 0"});
    EXPECT_TRUE(Key(list, 'a'));

    // The queue's order may move the rows; the selection stays on the places chosen.
    std::vector<SFileLocation> chosen;
    // Places are remembered instead of row numbers, because the numbers may mean other files once
    // the queue's order applies.
    list.GetSelection().GetSelectedLocations(chosen);
    list.SetQueueMode(true);
    std::vector<long> rows = FindRows(list.GetModel(), chosen);
    // The new order may put the place chosen first below the second, giving 7 and 3, while
    // Selected lists 3 and 7.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(Selected(list), rows);
    heard.Take();
    Key(list, WXK_DELETE);
    // The same key asks for something else in queue mode: the owner hears of the queue and gets no
    // "delete".
    EXPECT_EQ(heard.Take(), std::vector<std::string>{"delete-from-queue 0"});
}

TEST(FileListInput, AutoSelectAsksOnceAfterTheLastKey)
{
    CListOnInstrument on("Samp Lib", [](SPartitionFeatures& f) { f.protocolAbove3 = true; });
    ASSERT_TRUE(on.Ready());
    CFileListCtrl& list = on.List();
    list.Rebuild(on.Titles(), on.Files(), false, false);
    auto timer = std::make_unique<CManualTimer>();
    // The list takes ownership of the timer in SetTimer, so a reference is kept to read its counts
    // and fire it later.
    CManualTimer& fired = *timer;
    list.GetAutoSelect().SetTimer(std::move(timer));
    CHeard heard(on.Frame());
    list.Select(0);
    heard.Take();

    EXPECT_TRUE(Key(list, WXK_DOWN)) << "off: the key only moves";
    EXPECT_EQ(fired.starts, 0);

    list.GetAutoSelect().SetOn(true);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Key(list, WXK_DOWN));
    // The count rises with each key though nothing fired in between, so a run of quick keys keeps
    // pushing the request back.
    EXPECT_EQ(fired.starts, 4) << "each key starts the delay again";
    EXPECT_EQ(fired.lastDelay, CAutoSelect::kDelayMs);
    EXPECT_TRUE(heard.Take().empty());
    // Stands in for the end of the delay, so the test neither waits nor depends on timing.
    fired.Notify();
    // Four keys lead to one request.
    EXPECT_EQ(heard.Take(), std::vector<std::string>{"select-in-instrument -1"});

    // Select would otherwise add the last row to those already selected.
    list.GetSelection().DeselectAll();
    list.Select(list.GetItemCount() - 1);
    heard.Take();
    EXPECT_TRUE(Key(list, WXK_DOWN));
    // The key still passes on, but the selection cannot move down from the last row, so no delay
    // starts and the count stays at 4.
    EXPECT_EQ(fired.starts, 4) << "no row after the last";
}

TEST(FileListInput, ContextMenuCommands)
{
    CListOnInstrument on("Samp Lib", [](SPartitionFeatures& f) { f.protocolAbove3 = true; });
    ASSERT_TRUE(on.Ready());
    CFileListCtrl& list = on.List();
    list.Rebuild(on.Titles(), on.Files(), true, false);
    CHeard heard(on.Frame());
    const long empty = FindRow(list.GetModel(), SFileLocation(on.Index(), 0, 30));

    list.Select(empty);
    heard.Take();
    Menu(list, MENU_DELETE);
    Menu(list, MENU_DOWNLOAD);
    // The slot is coded in the id as an offset from the first relink id, and the list hands that
    // offset on as the event's value.
    Menu(list, MENU_RELINK_DEPENDENCY + 3);
    Menu(list, MENU_SELECT_IN_INSTRUMENT);
    // Four commands give three events: only Delete needs a selected file to be passed on.
    EXPECT_EQ(heard.Take(), (std::vector<std::string>{"download 0", "relink-dependency 3", "select-in-instrument -1"}))
        << "Delete with no file selected asks nothing";

    // Flattens the menu to texts: "-" for a separator, and a leading "!" for a disabled entry.
    std::vector<std::string> labels;
    for (const SMenuItem& item : list.GetCommands().BuildContextMenu())
        labels.push_back(item.separator ? "-" : (item.enabled ? "" : "!") + item.label.ToStdString());
    EXPECT_EQ(labels.front(), "!Select In Instrument");
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Download..."), labels.end());
}

TEST(FileListInput, DragsAreRefusedOutsideOrganizeModeAndWhileTransferring)
{
    CListOnInstrument on("Samp Lib");
    ASSERT_TRUE(on.Ready());
    CFileListCtrl& list = on.List();
    list.Rebuild(on.Titles(), on.Files(), false, false);
    list.Select(0);
    wxString refusal;
    // A refused drag gives a null pointer and puts the reason into the argument, which the list
    // also hands to its owner as a tip when a drag begins.
    EXPECT_FALSE(list.GetRowDrag().MakeDragData(refusal));
    EXPECT_EQ(refusal, "Enable organize mode to move or swap files.");
    wxListEvent drag(wxEVT_LIST_BEGIN_DRAG, CFileListCtrl::kListId);
    drag.SetEventObject(&list);
    list.GetEventHandler()->ProcessEvent(drag);
    EXPECT_EQ(on.Owner().tip, "Enable organize mode to move or swap files.");
    EXPECT_FALSE(list.GetRowDrag().IsDragging());

    // Releasing the button ends the refusal.
    wxMouseEvent up(wxEVT_LEFT_UP);
    list.GetEventHandler()->ProcessEvent(up);
    EXPECT_FALSE(list.HasCapture());

    on.Partition().FindFileByLocation(SFileLocation(on.Index(), 0, 20), on.found);
    // The flag is set on a copy, so the partition's own file stays as it is.
    CFile queued = *on.found;
    queued.SetTransferFlag(CFile::TRANSFER_QUEUED);
    list.Rebuild(on.Titles(), on.Files(), true, false);
    // Comes after the rebuild, which lists the partition's files and knows nothing of the changed
    // copy.
    list.UpdateFile(queued);
    list.SetQueueMode(true);
    list.GetSelection().DeselectAll();
    // The row is looked up only now, because queue mode may have moved it.
    list.Select(FindRow(list.GetModel(), SFileLocation(on.Index(), 0, 20)));
    refusal.clear();
    EXPECT_FALSE(list.GetRowDrag().MakeDragData(refusal));
    // The noun is put in and made plural with an "s": for "sample" the text is "Only downloaded
    // samples are allowed to be moved."
    EXPECT_EQ(refusal, "Only downloaded " + list.GetModel().GetFeatures().itemNoun + "s are allowed to be moved.");
    EXPECT_EQ(list.GetModel().GetFeatures().itemNoun, "sample");
}

// A program's dependencies are offered for relinking, each slot labelled with what it uses
// now.
TEST(FileListInput, RelinkSubmenusNameTheDependencies)
{
    CListOnInstrument on("Program", {}, "brallo4");
    ASSERT_TRUE(on.Ready());
    CFileListCtrl& list = on.List();
    ASSERT_TRUE(list.GetModel().GetFeatures().hasDependencies);
    list.Rebuild(on.Titles(), on.Files(), false, false);
    CHeard heard(on.Frame());
    const long grandHall = FindRow(list.GetModel(), SFileLocation(on.Index(), 0, 0));
    ASSERT_EQ(list.GetItemText(grandHall, COLUMN_NAME), "Grand Hall");

    // Walks the submenus of the whole context menu, so the first check also proves that no entry
    // has a submenu while no file is selected.
    const auto slotLabels = [&] {
        std::vector<std::pair<int, wxString>> slots;
        for (const SMenuItem& item : list.GetCommands().BuildContextMenu())
            for (const SMenuItem& entry : item.submenu)
                slots.emplace_back(entry.id, entry.label);
        return slots;
    };
    EXPECT_TRUE(slotLabels().empty()) << "no file selected";
    list.Select(grandHall);
    const auto one = slotLabels();
    ASSERT_FALSE(one.empty());
    // The first slot has the base id itself, the next ones follow as offsets from it.
    EXPECT_EQ(one.front().first, MENU_RELINK_DEPENDENCY);
    EXPECT_TRUE(one.front().second.EndsWith("Concert Grand")) << one.front().second;
    for (size_t i = 1; i < one.size(); ++i)
        EXPECT_TRUE(one[i].second.EndsWith("No dep")) << one[i].second;

    // Makes the selection two files. Their slots may use different things, so the labels name the
    // scope instead of a single dependency.
    list.Select(grandHall + 1);
    for (const auto& [id, label] : slotLabels())
        EXPECT_TRUE(label.EndsWith("(For entire selection)")) << label;
    heard.Take();
    Menu(list, MENU_RELINK_DEPENDENCY);
    Menu(list, MENU_RESTORE);
    EXPECT_EQ(heard.Take(), (std::vector<std::string>{"relink-dependency 0", "restore 0"}));
}

namespace {

// Goes to the window of the rows and not to the list's own handlers as Key does, so that the
// toolkit's moving and extending of the selection take part.
void Arrow(CFileListCtrl& list, int code, bool shift) { Sorvel::Test::PressListKey(*list.GetRowsWindow(), code, shift); }

} // namespace

// The menus and the status bar read what the selection holds from a record kept up to date
// click by click; after every gesture it must say what walking the selected rows says, in
// lists with empty places and with files of four locations too.
TEST(FileListInput, TheSelectionSummaryAgreesWithTheSelectedRowsAfterEveryGesture)
{
    struct SList {
        const char* name;
        bool fourLocations;
        bool organize;
    };
    for (const SList& kind : {SList{"files", false, false}, SList{"empty places", false, true},
                              SList{"four locations", true, true}}) {
        SCOPED_TRACE(kind.name);
        // Each kind gets a fresh instrument and list, so no selection or sort carries over from
        // the one before.
        CListOnInstrument on("Samp Lib", [&](SPartitionFeatures& f) { f.modelFlag6 = kind.fourLocations; });
        ASSERT_TRUE(on.Ready());
        CFileListCtrl& list = on.List();
        list.Rebuild(on.Titles(), on.Files(), kind.organize, false);
        const long count = list.GetItemCount();
        // The gestures name rows up to 8, so at least nine must exist.
        ASSERT_GE(count, 9);
        CFileListSelection& selection = list.GetSelection();
        // A ctrl+click makes the toolkit turn the one row over and report it, as this does.
        const auto ctrlClick = [&](long row) { list.Select(row, !list.IsSelected(row)); };
        // Arrow keys start from the focused row, so the first "down" needs one.
        list.Focus(0);
        // The gestures build on each other, so their order matters: the first ctrl+click on row 3
        // selects it and the second takes it back, while row 5 stays selected.
        const std::vector<std::pair<const char*, std::function<void()>>> gestures = {
            {"down", [&] { Arrow(list, WXK_DOWN, false); }},
            {"ctrl+click 3", [&] { ctrlClick(3); }},
            {"ctrl+click 5", [&] { ctrlClick(5); }},
            {"ctrl+click 3 again", [&] { ctrlClick(3); }},
            {"shift+down three times",
             [&] {
                 for (int i = 0; i < 3; ++i)
                     Arrow(list, WXK_DOWN, true);
             }},
            {"shift+up", [&] { Arrow(list, WXK_UP, true); }},
            {"down", [&] { Arrow(list, WXK_DOWN, false); }},
            {"shift+up four times",
             [&] {
                 for (int i = 0; i < 4; ++i)
                     Arrow(list, WXK_UP, true);
             }},
            {"ctrl+click 8", [&] { ctrlClick(8); }},
            {"up", [&] { Arrow(list, WXK_UP, false); }},
            {"select all", [&] { selection.SelectAll(); }},
            {"ctrl+click the last", [&] { ctrlClick(count - 1); }},
            {"invert", [&] { selection.InvertSelection(); }},
            {"sort by name", [&] { list.SortByColumn(COLUMN_NAME); }},
            {"sort by size", [&] { list.SortByColumn(COLUMN_SIZE); }},
            {"a new listing", [&] { list.Rebuild(on.Titles(), on.Files(), kind.organize, false); }},
            {"deselect all", [&] { selection.DeselectAll(); }},
            {"ctrl+click 4", [&] { ctrlClick(4); }},
        };
        for (const auto& [what, gesture] : gestures) {
            gesture();
            // Work that a gesture left in the event queue must be done before the record and the
            // rows are compared.
            Sorvel::Test::Drain();
            std::vector<long> rows;
            selection.GetSelectedRows(rows);
            std::vector<SFileLocation> files;
            selection.GetSelectedFileLocations(files);
            const CSelectionSummary& summary = selection.Summary();
            EXPECT_EQ(summary.SelectedRows(), rows.size()) << what;
            // This count can be lower than that of the rows, since an empty place is a selected
            // row without a file.
            EXPECT_EQ(summary.Files(), files.size()) << what;
            EXPECT_EQ(summary.StorageSize(), selection.Rows().StorageSize()) << what;
            // OnlyRow holds a row just when exactly one is selected; for none or for several it
            // must be empty.
            EXPECT_EQ(selection.OnlyRow().Indices(), rows.size() == 1 ? rows : std::vector<long>()) << what;
            std::vector<SFileLocation> first;
            selection.GetFirstSelectedFileLocations(first, 3);
            // With five files the first three are expected, with two both. The smaller number also
            // keeps the end iterator within the vector.
            EXPECT_EQ(first, std::vector<SFileLocation>(files.begin(), files.begin() + std::min<std::ptrdiff_t>(3, std::ssize(files))))
                << what;
        }
        // The last two gestures clear the selection and pick row 4. A single row is left in the
        // list with files of four locations too, so row 4 belongs to none of those.
        EXPECT_EQ(selection.Summary().SelectedRows(), 1u);
    }
}
