// The sound-library panel, its selector and the downloads pane under a virtual X server,
// against the library served over HTTPS on loopback and the virtual instrument.
#include <string>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/srchctrl.h>
#include <wx/stattext.h>

#include "orsk/soundlibrary/cachedfiles.h"
#include "orsk/soundlibrary/soundmatcher.h"
#include "orsk/soundlibrary/view/libraryview/downloadstatuspanel.h"
#include "orsk/soundlibrary/view/libraryview/isoundlibrarymenu.h"
#include "orsk/soundlibrary/view/libraryview/soundlibrarybutton.h"
#include "orsk/soundlibrary/view/libraryview/soundlibrarycommandbuttons.h"
#include "orsk/soundlibrary/view/libraryview/soundlibrarypanel.h"
#include "orsk/soundlibrary/view/libraryview/soundlibraryunconnectedselectorpanel.h"
#include "orsk/soundlibrary/view/libraryview/soundsizeselector.h"
#include "tests/orsk/soundlibrary/view/libraryview/panelworld.h"
#include "tests/orsk/soundlibrary/view/libraryviewmodel/viewlist.h"
#include "tests/support/eventpump.h"
#include "tests/support/windowsapp.h"
#include "tests/support/windowtest.h"
#include "orsk/widget/tabbarbutton.h"

using namespace Orsk::SoundLibrary;
using namespace Orsk::SoundLibrary::View;
using namespace Sorvel::Test;
using Orsk::Prompt::ANSWER_OK;
using Orsk::Protocol::FileTransfer::SFileLocation;

// Defined outside the unnamed namespace below, so that code in other files can link to it. The app
// is created with new and handed over as a plain pointer.
wxApp* Sorvel::Test::MakeWindowTestApp() { return new CWindowsApp; }

namespace {

// The main menu's switches, as last set.
class CRecordingMenu : public ISoundLibraryMenu {
public:
    void EnableTransfer(bool enable) override { m_transfer = enable; }
    void EnableSubstitute(bool enable) override { m_substitute = enable; }
    void EnableCache(bool enable) override { m_cache = enable; }

    // The switches start as false, so a true in a test proves that the panel set it.
    bool m_transfer = false;
    bool m_substitute = false;
    bool m_cache = false;
};

// Reads the rows from top to bottom as shown, so comparing the result checks the order as well as
// the names.
std::vector<std::string> ListedNames(const CSoundLibraryPanel& panel)
{
    std::vector<std::string> names;
    wxListView* list = panel.GetList();
    for (long row = 0; row < list->GetItemCount(); ++row)
        names.push_back(list->GetItemText(row, COLUMN_NAME).ToStdString());
    return names;
}

using Names = std::vector<std::string>;

// Chooses the list's product in the selector as the user does.
void ChooseInstrument(CPanelWorld& world)
{
    wxChoice* choice = world.m_selector->GetInstrumentChoice();
    world.m_selector->SelectInstrument(kViewProduct);
    ASSERT_NE(choice->GetSelection(), wxNOT_FOUND);
    // Changing a wxChoice from code sends no wxEVT_CHOICE. The event is built by hand with the
    // fields a real one carries, so that the selector's handler runs as after a user's choice.
    wxCommandEvent event(wxEVT_CHOICE, CSoundLibraryUnconnectedSelectorPanel::ID_INSTRUMENT_CHOICE);
    event.SetEventObject(choice);
    event.SetInt(choice->GetSelection());
    choice->GetEventHandler()->ProcessEvent(event);
}

void SelectCategory(CPanelWorld& world, long row)
{
    // Unlike the choice above, the list control reports this change itself, so no event is built.
    // Drain then lets the events still waiting be handled before the caller looks at the panel.
    world.m_selector->GetCategoryList()->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Drain();
}

void ClickHeader(CSoundLibraryPanel& panel, int column)
{
    // There is no list call that clicks a header, so the event is made here; m_col tells the
    // handler which column was meant.
    wxListEvent event(wxEVT_LIST_COL_CLICK, CSoundLibraryPanel::ID_LIST);
    event.m_col = column;
    event.SetEventObject(panel.GetList());
    panel.GetList()->GetEventHandler()->ProcessEvent(event);
}

// The event goes straight to the button's handler and would get through even if the button were
// disabled. Tests that care about that must ask IsEnabled themselves.
void Press(wxWindow* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// Stands for choosing an entry of the context menu: the command goes to the panel by its id, and
// no menu has to be open.
void SendMenu(CSoundLibraryPanel& panel, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    panel.GetEventHandler()->ProcessEvent(event);
}

wxString Header(wxListView* list, int column)
{
    wxListItem item;
    // GetColumn fills in only the fields named in the mask; without the text mask the title would
    // come back empty.
    item.SetMask(wxLIST_MASK_TEXT);
    list->GetColumn(column, item);
    return item.GetText();
}

} // namespace

TEST(SoundLibraryPanel, BrowsesWithoutAnInstrumentByModelTypeAndCategory)
{
    CPanelWorld world;
    EXPECT_EQ(world.m_selector->GetSelectedInstrumentId(), -1);
    // Without a model the type changes nothing, and a model not offered is not chosen.
    world.m_selector->SetType(1);
    EXPECT_EQ(world.m_selector->GetCategoryList()->GetItemCount(), 0);
    // Back to pianos, the type that the lists below expect.
    world.m_selector->SetType(0);
    world.m_selector->SelectInstrument(999);
    EXPECT_EQ(world.m_selector->GetInstrumentChoice()->GetSelection(), wxNOT_FOUND);
    // Only models with sounds in the list are offered.
    EXPECT_EQ(world.m_selector->GetInstrumentChoice()->GetCount(), 1u);
    ChooseInstrument(world);
    EXPECT_TRUE(world.m_panel->IsShown());
    // Without a sort the rows keep the order of the library list, which is why "Upright" stands
    // before "Six Sizes".
    EXPECT_EQ(ListedNames(*world.m_panel), (Names{"Grand Piano", "Upright", "Six Sizes"}));
    wxListCtrl* categories = world.m_selector->GetCategoryList();
    // Two real categories and a last row "All", which brings back the full list.
    ASSERT_EQ(categories->GetItemCount(), 3);
    EXPECT_EQ(categories->GetItemText(2), "All");
    SelectCategory(world, 1);
    EXPECT_EQ(ListedNames(*world.m_panel), (Names{"Six Sizes"}));
    SaveScreenshot(world.m_frame, "soundlibrary-unconnected-electric");
    SelectCategory(world, 2);
    EXPECT_EQ(ListedNames(*world.m_panel), (Names{"Grand Piano", "Upright", "Six Sizes"}));

    // Browsing only: the commands that need an instrument say so and do nothing else.
    world.SelectRows({world.RowOf("Upright")});
    EXPECT_FALSE(world.m_panel->GetCommandButtons().GetTransferButton()->IsEnabled());
    // The expected box is announced before the command, because the prompt has to have its answer
    // ready when the command asks.
    world.m_prompt.ExpectMessage("Info", ANSWER_OK);
    // Called directly, since the button is disabled: the menu could reach the same command, which
    // has to refuse by itself.
    world.m_panel->TransferToInstrument();
    EXPECT_EQ(world.m_prompt.GetMessages().back().text, "Connect an instrument to transfer sounds to it");
    world.m_prompt.ExpectMessage("Info", ANSWER_OK);
    world.m_panel->Substitute();
    // A refused command must not start a fetch in passing, so both the queue and the running
    // download are checked.
    EXPECT_FALSE(world.Library().GetWorker().IsQueued(world.ServedUrl("Upright")));
    EXPECT_FALSE(world.Library().IsDownloading(world.ServedUrl("Upright")));

    // Changing the type with a model chosen relists at once, and the category list is refilled in
    // the same control.
    world.m_selector->SetType(1);
    EXPECT_EQ(ListedNames(*world.m_panel), (Names{"Violins", "Held", "Missing"}));
    EXPECT_FALSE(world.m_panel->GetSizeSelector()->IsShown()) << "sizes are for pianos";
    ASSERT_EQ(categories->GetItemCount(), 3);
    EXPECT_EQ(categories->GetItemText(0), "Strings");
    SelectCategory(world, 0);
    EXPECT_EQ(ListedNames(*world.m_panel), (Names{"Violins"}));
    SaveScreenshot(world.m_frame, "soundlibrary-unconnected-samples");
}

TEST(SoundLibraryPanel, SearchRebuildsOncePausedAndEscapeClearsIt)
{
    CPanelWorld world;
    ChooseInstrument(world);
    // Matches regardless of case: "PIANO" finds "Grand Piano". Setting the text changes no row yet
    // and only starts the timer.
    world.m_panel->GetSearch()->SetValue("PIANO");
    // The rebuild waits for the pause after the last change.
    EXPECT_EQ(ListedNames(*world.m_panel).size(), 3u);
    EXPECT_TRUE(world.m_panel->GetDelayedRebuild().IsRunning());
    // Fires the timer's action by hand, so the test does not have to sit through the pause.
    world.m_panel->GetDelayedRebuild().Notify();
    EXPECT_EQ(ListedNames(*world.m_panel), (Names{"Grand Piano"}));
    SaveScreenshot(world.m_frame, "soundlibrary-search");

    wxKeyEvent escape(wxEVT_KEY_DOWN);
    escape.m_keyCode = WXK_ESCAPE;
    world.m_panel->GetSearch()->GetEventHandler()->ProcessEvent(escape);
    EXPECT_EQ(world.m_panel->GetSearch()->GetValue(), "");
    // Clearing the text goes through the same delay as typing, so the full list needs another
    // Notify.
    world.m_panel->GetDelayedRebuild().Notify();
    EXPECT_EQ(ListedNames(*world.m_panel).size(), 3u);
}

TEST(SoundLibraryPanel, SizeButtonsAndTheSizeMenuChooseTheFile)
{
    CPanelWorld world;
    ChooseInstrument(world);
    CSoundLibraryPanel& panel = *world.m_panel;
    world.SelectRows({world.RowOf("Grand Piano")});
    EXPECT_TRUE(panel.GetSizeSelector()->GetSizeLabel()->IsShown());
    // "Grand Piano" has two sizes, so buttons 0 and 1 carry labels and button 2 stays hidden. The
    // first size is the one in use until another is chosen.
    EXPECT_EQ(panel.GetSizeSelector()->GetButton(0)->GetLabel(), "L - 2 MB");
    EXPECT_EQ(panel.GetSizeSelector()->GetButton(1)->GetLabel(), "S - 1 kB");
    EXPECT_TRUE(panel.GetSizeSelector()->GetButton(0)->IsActive());
    EXPECT_FALSE(panel.GetSizeSelector()->GetButton(2)->IsShown());
    Press(panel.GetSizeSelector()->GetButton(1));
    // The row is looked up again after the press instead of relying on the number from before.
    const long grand = world.RowOf("Grand Piano");
    EXPECT_EQ(panel.GetList()->GetItemText(grand, COLUMN_SIZE), "1 kB");
    EXPECT_EQ(panel.GetList()->GetItemText(grand, COLUMN_SIZE_DESCRIPTION), "S");
    EXPECT_TRUE(panel.GetSizeSelector()->GetButton(1)->IsActive());
    EXPECT_FALSE(panel.GetSizeSelector()->GetButton(0)->IsActive());
    SaveScreenshot(world.m_frame, "soundlibrary-sizes");

    // Six sizes: five buttons, the sixth only in the menu.
    world.SelectRows({world.RowOf("Six Sizes")});
    for (int i = 0; i < CSoundSizeSelector::kSizeButtons; ++i)
        EXPECT_TRUE(panel.GetSizeSelector()->GetButton(i)->IsShown()) << i;
    // The menu is built without being opened; a popup would wait for a user.
    const std::unique_ptr<wxMenu> menu = panel.BuildContextMenu();
    // The inner FindItem turns the text into an id and the outer one turns that id into the item.
    wxMenuItem* sizes = menu->FindItem(menu->FindItem("Select Size"));
    ASSERT_TRUE(sizes && sizes->GetSubMenu());
    EXPECT_EQ(sizes->GetSubMenu()->GetMenuItemCount(), 6u);
    // Size commands count up from ID_SIZE_MENU_FIRST, so adding 5 picks the sixth size, whose
    // description is "6".
    SendMenu(panel, CSoundLibraryPanel::ID_SIZE_MENU_FIRST + 5);
    EXPECT_EQ(panel.GetList()->GetItemText(world.RowOf("Six Sizes"), COLUMN_SIZE_DESCRIPTION), "6");
    // The chosen sixth size has no button of its own, so none may look active, not even the one
    // that was active before.
    for (int i = 0; i < CSoundSizeSelector::kSizeButtons; ++i)
        EXPECT_FALSE(panel.GetSizeSelector()->GetButton(i)->IsActive()) << i;

    // A single-size item without a description has no size buttons.
    world.SelectRows({world.RowOf("Upright")});
    EXPECT_FALSE(panel.GetSizeSelector()->GetSizeLabel()->IsShown());
    EXPECT_FALSE(panel.GetSizeSelector()->GetButton(0)->IsShown());
    EXPECT_EQ(panel.BuildContextMenu()->FindItem("Select Size"), wxNOT_FOUND);
}

TEST(SoundLibraryPanel, HeaderClicksSortAndMarkTheColumn)
{
    CPanelWorld world;
    ChooseInstrument(world);
    CSoundLibraryPanel& panel = *world.m_panel;
    // The first click on a column sorts upwards and adds an upward triangle to its title. A second
    // click on the same column turns both around.
    ClickHeader(panel, COLUMN_NAME);
    EXPECT_EQ(ListedNames(panel), (Names{"Grand Piano", "Six Sizes", "Upright"}));
    EXPECT_EQ(Header(panel.GetList(), COLUMN_NAME), wxString::FromUTF8("Name\u25B4"));
    ClickHeader(panel, COLUMN_NAME);
    EXPECT_EQ(ListedNames(panel), (Names{"Upright", "Six Sizes", "Grand Piano"}));
    EXPECT_EQ(Header(panel.GetList(), COLUMN_NAME), wxString::FromUTF8("Name\u25BE"));
    // Another column starts upwards again and takes over the mark, so "Name" must lose its
    // triangle. "Grand Piano" comes last because its size in use is 2 MB.
    ClickHeader(panel, COLUMN_SIZE);
    EXPECT_EQ(ListedNames(panel), (Names{"Six Sizes", "Upright", "Grand Piano"}));
    EXPECT_EQ(Header(panel.GetList(), COLUMN_NAME), "Name");
    EXPECT_EQ(Header(panel.GetList(), COLUMN_SIZE), wxString::FromUTF8("Size\u25B4"));
    SaveScreenshot(world.m_frame, "soundlibrary-sorted");
}

TEST(SoundLibraryPanel, WithoutANetworkItSaysSoInOneLine)
{
    // The false starts the world without a network, so there is no list and no model to offer.
    CPanelWorld world(false);
    EXPECT_TRUE(world.m_panel->GetOfflineText()->IsShown());
    EXPECT_EQ(world.m_selector->GetInstrumentChoice()->GetCount(), 0u);
    EXPECT_EQ(world.m_panel->GetList()->GetItemCount(), 0);
    // The commands still answer.
    world.m_prompt.ExpectMessage("", ANSWER_OK);
    // With no list and no instrument the command must still end in a message box instead of doing
    // nothing.
    world.m_panel->TransferToInstrument();
    SaveScreenshot(world.m_frame, "soundlibrary-offline");
}

TEST(SoundLibraryPanel, ConnectedItHidesOnOtherPartitions)
{
    CPanelWorld world;
    ASSERT_TRUE(world.Connect());
    EXPECT_TRUE(world.m_panel->IsShown());
    EXPECT_EQ(ListedNames(*world.m_panel), (Names{"Grand Piano", "Upright", "Six Sizes"}));
    // Changing the name alone has no effect on the panel. UpdateInstrumentView makes it read the
    // partition again and show or hide itself.
    world.m_partitionName = "Program";
    world.m_panel->UpdateInstrumentView();
    EXPECT_FALSE(world.m_panel->IsShown());
    EXPECT_FALSE(world.m_panel->IsLibraryPartition());
    world.m_partitionName = "Samp Lib";
    world.m_panel->UpdateInstrumentView();
    EXPECT_TRUE(world.m_panel->IsShown());
    // The partition decides the type shown: "Samp Lib" lists the samples without a change in the
    // selector.
    EXPECT_EQ(ListedNames(*world.m_panel), (Names{"Violins", "Held", "Missing"}));
}

TEST(SoundLibraryPanel, TransferRefusalsSayWhy)
{
    CPanelWorld world;
    ASSERT_TRUE(world.Connect());
    CSoundLibraryPanel& panel = *world.m_panel;
    const int piano = world.PartitionIndex("Piano");
    ASSERT_GE(piano, 0);

    // Each refusal is set up alone and undone afterwards, so that the next step gets past this
    // check and meets its own.
    world.m_prompt.ExpectMessage("", ANSWER_OK);
    panel.TransferToInstrument();
    EXPECT_EQ(world.m_prompt.GetMessages().back().text,
              "Select at least 1 file in the Sound Library that you want to transfer to the keyboard");

    world.SelectRows({world.RowOf("Upright")});
    world.m_partitionState = 1;
    world.m_prompt.ExpectMessage("Info", ANSWER_OK);
    panel.TransferToInstrument();
    EXPECT_EQ(world.m_prompt.GetMessages().back().text, "Transfer file not available. Ulvo Lunder 5 is busy");
    world.m_partitionState = 0;

    // Two target slots are given but only the first is also in the selection. One occupied and one
    // empty target make the mix that is refused.
    world.m_selection = {{piano, 0, 0}};
    world.m_locations = {{piano, 0, 0}, {piano, 0, 1}};
    world.m_prompt.ExpectMessage("", ANSWER_OK);
    panel.TransferToInstrument();
    EXPECT_EQ(world.m_prompt.GetMessages().back().text,
              "Mixing empty and occupied slots on keyboard is not valid as targets for file transfer");
    // Both must be emptied, or the mixed targets would be refused before the free space is looked
    // at.
    world.m_selection.clear();
    world.m_locations.clear();

    // 1024 bytes are less than the file needs. The text counts in whole megabytes, so both figures
    // read 0 although they differ.
    world.m_freeBytes = 1024;
    world.m_prompt.ExpectMessage("", ANSWER_OK);
    panel.TransferToInstrument();
    EXPECT_EQ(world.m_prompt.GetMessages().back().text,
              "Not enough available space in partition. 0 MB free. 0 MB required");
    // Every announced box was shown, and after four refusals nothing may have reached the
    // instrument.
    EXPECT_TRUE(world.m_prompt.IsDone());
    EXPECT_FALSE(world.Library().GetMatcher().IsOnInstrument(world.ServedUrl("Upright")));
}

TEST(SoundLibraryPanel, SubstituteRefusalsSayWhy)
{
    CPanelWorld world;
    ASSERT_TRUE(world.Connect());
    CSoundLibraryPanel& panel = *world.m_panel;
    const int piano = world.PartitionIndex("Piano");
    world.SelectRows({world.RowOf("Upright")});
    // A library row is chosen but no file on the instrument, so the command asks for one of each.
    world.m_prompt.ExpectMessage("Error", ANSWER_OK);
    panel.Substitute();
    EXPECT_EQ(world.m_prompt.GetMessages().back().text,
              "Select 1 file in Sound Library and 1 file on Ulvo Lunder 5 to substitute sounds");
    world.m_selection = {{piano, 0, 0}};
    // The transfer test uses 1 for a busy partition; 2 has to be taken as busy as well.
    world.m_partitionState = 2;
    world.m_prompt.ExpectMessage("Info", ANSWER_OK);
    panel.Substitute();
    EXPECT_EQ(world.m_prompt.GetMessages().back().text, "Substitute not available. Ulvo Lunder 5 is busy");
    EXPECT_TRUE(world.m_libraryManager->m_replaced.empty());
}

TEST(SoundLibraryPanel, CachedFilesGoToTheInstrumentAndAreMarked)
{
    CPanelWorld world;
    ASSERT_TRUE(world.Connect());
    CSoundLibraryPanel& panel = *world.m_panel;
    CRecordingMenu menu;
    // SetMenu passes on the current state at once: the cache switch is already on although no row
    // has been selected since.
    panel.SetMenu(&menu);
    EXPECT_TRUE(menu.m_cache) << "the listed sounds can be saved";
    world.SelectRows({world.RowOf("Upright")});
    EXPECT_TRUE(panel.GetCommandButtons().GetTransferButton()->IsEnabled());
    EXPECT_TRUE(panel.GetCommandButtons().GetSubstituteButton()->IsEnabled());
    EXPECT_TRUE(menu.m_transfer);
    EXPECT_TRUE(menu.m_substitute);
    world.SelectRows({world.RowOf("Upright"), world.RowOf("Grand Piano")});
    EXPECT_TRUE(menu.m_transfer);
    EXPECT_FALSE(menu.m_substitute) << "one library row substitutes one file";
    EXPECT_FALSE(panel.GetCommandButtons().GetSubstituteButton()->IsEnabled());
    world.SelectRows({world.RowOf("Upright")});
    Press(panel.GetCommandButtons().GetCacheButton());
    // The download runs on after the press, so the test waits for it before asking for the file.
    ASSERT_TRUE(world.Settle());
    ASSERT_TRUE(world.Library().GetCachedFiles().IsCached(world.ServedUrl("Upright")));
    panel.UpdateInstrumentView();
    // Look takes the item's index, not a row: "Upright" is the second sound of the list and so has
    // index 1.
    EXPECT_TRUE(panel.GetItems().Look(1).cacheMark);
    // Caching a file again fetches nothing and tells the user so.
    world.m_prompt.ExpectMessage("All files already cached locally", ANSWER_OK);
    world.SelectRows({world.RowOf("Upright")});
    panel.CacheSelected();

    const wxString upright = world.ServedUrl("Upright");
    Press(panel.GetCommandButtons().GetTransferButton());
    // The transfer is over when the matcher finds the file on the instrument; the panel's mark
    // follows only after the next UpdateInstrumentView.
    ASSERT_TRUE(PumpUntil([&] { return world.Library().GetMatcher().IsOnInstrument(upright); }, 10000));
    panel.UpdateInstrumentView();
    EXPECT_TRUE(panel.GetItems().Look(1).instrumentMark);
    SaveScreenshot(world.m_frame, "soundlibrary-transferred");

    world.m_prompt.ExpectMessage("All selected files already exist on instrument", ANSWER_OK);
    world.SelectRows({world.RowOf("Upright")});
    panel.TransferToInstrument();

    // The downloads pane lists the download and the transfer; Clear Finished clears them.
    panel.SetMenu(nullptr);
    world.m_downloads->Refresh();
    wxListCtrl* downloads = world.m_downloads->GetList();
    ASSERT_GE(downloads->GetItemCount(), 1);
    EXPECT_EQ(downloads->GetItemText(0, 0), "Upright");
    EXPECT_EQ(downloads->GetItemText(0, 4), "Piano");
    EXPECT_TRUE(world.m_downloads->GetClearButton()->IsEnabled());
    SaveScreenshot(world.m_frame, "soundlibrary-downloads");
    Press(world.m_downloads->GetClearButton());
    // Clearing removes the rows but keeps the five columns. With nothing finished left, the button
    // turns itself off.
    EXPECT_EQ(downloads->GetItemCount(), 0);
    EXPECT_EQ(downloads->GetColumnCount(), 5);
    EXPECT_FALSE(world.m_downloads->GetClearButton()->IsEnabled());
}

TEST(SoundLibraryPanel, ACachedFileSubstitutesTheSelectedInstrumentFile)
{
    CPanelWorld world;
    ASSERT_TRUE(world.Connect());
    CSoundLibraryPanel& panel = *world.m_panel;
    const int piano = world.PartitionIndex("Piano");
    world.SelectRows({world.RowOf("Upright")});
    // With the file in the cache beforehand, the substitution can go ahead during the press
    // itself, which the check right after it relies on.
    panel.CacheSelected();
    ASSERT_TRUE(world.Settle());
    world.m_selection = {{piano, 0, 3}};
    Press(panel.GetCommandButtons().GetSubstituteButton());
    // Stops the test here if nothing was replaced, since the next lines read the first entry.
    ASSERT_EQ(world.m_libraryManager->m_replaced.size(), 1u);
    EXPECT_EQ(world.m_libraryManager->m_replaced[0].first, SFileLocation(piano, 0, 3));
    EXPECT_TRUE(world.m_libraryManager->m_replaced[0].second.EndsWith("Upright.upno"));
}

TEST(SoundLibraryPanel, ContextMenuFollowsTheSelection)
{
    CPanelWorld world;
    ASSERT_TRUE(world.Connect());
    CSoundLibraryPanel& panel = *world.m_panel;
    // With nothing selected only two commands are left: caching all listed sounds and cancelling,
    // neither of which needs a selection.
    auto menu = panel.BuildContextMenu();
    EXPECT_FALSE(menu->IsEnabled(CSoundLibraryPanel::ID_MENU_CACHE));
    EXPECT_FALSE(menu->IsEnabled(CSoundLibraryPanel::ID_MENU_TRANSFER));
    EXPECT_FALSE(menu->IsEnabled(CSoundLibraryPanel::ID_MENU_SUBSTITUTE));
    EXPECT_TRUE(menu->IsEnabled(CSoundLibraryPanel::ID_MENU_CACHE_ALL));
    EXPECT_TRUE(menu->IsEnabled(CSoundLibraryPanel::ID_MENU_CANCEL));
    world.SelectRows({world.RowOf("Upright")});
    // Substitute takes one library row and one file on the instrument, so both sides are selected
    // before the menu is built again.
    world.m_selection = {{world.PartitionIndex("Piano"), 0, 0}};
    menu = panel.BuildContextMenu();
    EXPECT_TRUE(menu->IsEnabled(CSoundLibraryPanel::ID_MENU_CACHE));
    EXPECT_TRUE(menu->IsEnabled(CSoundLibraryPanel::ID_MENU_TRANSFER));
    EXPECT_TRUE(menu->IsEnabled(CSoundLibraryPanel::ID_MENU_SUBSTITUTE));

    // From the keyboard with no selection the menu does not open (nothing to answer).
    world.SelectRows({});
    // wxWidgets marks a context menu request from the keyboard with wxDefaultPosition in place of
    // a mouse position.
    wxContextMenuEvent keyboard(wxEVT_CONTEXT_MENU, panel.GetId(), wxDefaultPosition);
    panel.GetEventHandler()->ProcessEvent(keyboard);
}


TEST(SoundLibraryPanel, AnUncachedFileIsFetchedThenTransferred)
{
    CPanelWorld world;
    ASSERT_TRUE(world.Connect());
    CSoundLibraryPanel& panel = *world.m_panel;
    // "Grand_L" is the file behind size L, the size "Grand Piano" uses as long as none is chosen.
    const wxString grand = world.ServedUrl("Grand_L");
    world.SelectRows({world.RowOf("Grand Piano")});
    // One press has to do both steps: fetch the file into the cache, then send it on.
    Press(panel.GetCommandButtons().GetTransferButton());
    ASSERT_TRUE(PumpUntil([&] { return world.Library().GetMatcher().IsOnInstrument(grand); }, 10000));
    // The fetched file stays in the cache after the transfer, so sending it again needs no
    // download.
    EXPECT_TRUE(world.Library().GetCachedFiles().IsCached(grand));
    world.Settle();
    // As the main window does when the instrument's files change.
    panel.RefreshRowStates();
    const auto look = panel.GetItems().Look(0);
    // The status of the finished download stays visible next to both marks.
    EXPECT_EQ(look.status, "Download Done");
    EXPECT_TRUE(look.cacheMark);
    EXPECT_TRUE(look.instrumentMark);
    SaveScreenshot(world.m_frame, "soundlibrary-fetched-and-transferred");
}

TEST(SoundLibraryPanel, AFailedDownloadTransfersNothingAndIsMarked)
{
    CPanelWorld world;
    ASSERT_TRUE(world.Connect());
    world.m_partitionName = "Samp Lib";
    world.m_panel->UpdateInstrumentView();
    CSoundLibraryPanel& panel = *world.m_panel;
    const long missing = world.RowOf("Missing");
    world.SelectRows({missing});
    Press(panel.GetCommandButtons().GetTransferButton());
    // The transfer depends on the download, so the world comes to rest after the failure with
    // nothing sent.
    ASSERT_TRUE(world.Settle());
    panel.UpdateInstrumentView();
    // Rows can be sorted, so the row number is no item index. The list keeps the index as the
    // row's data, and Look needs that one.
    const std::size_t item = std::size_t(panel.GetList()->GetItemData(missing));
    EXPECT_EQ(panel.GetItems().Look(item).status, "Download Fail");
    EXPECT_TRUE(panel.GetItems().Look(item).failed);
    EXPECT_EQ(panel.GetList()->GetItemText(missing, COLUMN_STATUS), "Download Fail");
    EXPECT_FALSE(panel.GetItems().Look(item).cacheMark);
    // The Downloads pane says why, whole: its status column is as wide as the reason.
    world.m_downloads->Refresh();
    wxListCtrl* downloads = world.m_downloads->GetList();
    ASSERT_EQ(downloads->GetItemCount(), 1);
    const wxString status = downloads->GetItemText(0, 1);
    EXPECT_TRUE(status.StartsWith("Download Failed: Failed to download file ")) << status;
    EXPECT_TRUE(status.Contains("no longer has this file")) << status;
    // Compares the column with the drawn width of the text in pixels, so a longer reason must
    // widen the column too.
    EXPECT_GE(downloads->GetColumnWidth(1), downloads->GetTextExtent(status).x) << status;
    SaveScreenshot(world.m_frame, "soundlibrary-download-failed");
}

TEST(SoundLibraryPanel, CancellingPendingDownloadsLetsNothingOfTheTransferThrough)
{
    CPanelWorld world;
    ASSERT_TRUE(world.Connect());
    world.m_partitionName = "Samp Lib";
    world.m_panel->UpdateInstrumentView();
    CSoundLibraryPanel& panel = *world.m_panel;
    // The addresses are taken before anything starts, as they identify the two downloads in the
    // worker, the cache and the matcher.
    const wxString held = world.Library().GetCatalogue().FindItemUrl("Held");
    const wxString missing = world.Library().GetCatalogue().FindItemUrl("Missing");
    world.SelectRows({world.RowOf("Held"), world.RowOf("Missing")});
    Press(panel.GetCommandButtons().GetTransferButton());
    // The held download runs and the other waits behind it.
    ASSERT_TRUE(PumpUntil([&] { return world.Library().IsDownloading(held); }));
    EXPECT_TRUE(world.Library().GetWorker().IsQueued(missing));
    panel.RefreshRowStates();
    SaveScreenshot(world.m_frame, "soundlibrary-downloading");
    SendMenu(panel, CSoundLibraryPanel::ID_MENU_CANCEL);
    // Released only after the cancel. The running download can now come to an end, and what it
    // still receives must be neither kept nor sent.
    world.m_server->Release("Held.usmp");
    ASSERT_TRUE(world.Settle());
    EXPECT_FALSE(world.Library().GetCachedFiles().IsCached(held));
    EXPECT_FALSE(world.Library().GetMatcher().IsOnInstrument(held));
    world.m_downloads->Refresh();
    wxListCtrl* downloads = world.m_downloads->GetList();
    // Cancelled downloads stay listed with how they ended; they do not vanish from the pane.
    ASSERT_EQ(downloads->GetItemCount(), 2);
    EXPECT_EQ(downloads->GetItemText(0, 1), "Aborted");
    EXPECT_EQ(downloads->GetItemText(1, 1), "Download Failed");
    SaveScreenshot(world.m_frame, "soundlibrary-cancelled");
}

// Two pianos of one file name from two folders, transferred together to a partition that keeps
// one piano of a name: before anything is sent one box names the one left out and why, only
// the other arrives and is marked, and a second Transfer of both sends nothing.
TEST(SoundLibraryPanel, TwoPianosOfOneFileNameTransferredTogetherSendOneAndSayWhich)
{
    std::string list = ViewList();
    // Puts a third piano at the end of the bank before "Electric". The marker must match ViewList
    // to the last blank: if it is not found, insert gets npos and throws std::out_of_range.
    list.insert(list.find("    </bank>\n    <bank name=\"Electric\""), R"(      <instrument name="Upright Again">
        <item version="5.0"><file url="{base}/g/Upright.upno" size_kb="2"/></item>
      </instrument>
)");
    CPanelWorld world(true, list);
    ASSERT_TRUE(world.Connect());
    CSoundLibraryPanel& panel = *world.m_panel;
    const wxString upright = world.ServedUrl("Upright");
    // Same file name as "Upright" but in folder /g/ instead of /f/, so only the whole address
    // tells the two apart.
    const wxString again = wxString::FromUTF8(world.m_server->Url("/g/Upright.upno"));
    const CSoundMatcher& matcher = world.Library().GetMatcher();
    world.m_prompt.ExpectMessage("Transfer", ANSWER_OK);
    world.SelectRows({world.RowOf("Upright"), world.RowOf("Upright Again")});
    Press(panel.GetCommandButtons().GetTransferButton());
    // Checked straight after the press, without handling further events: the box has to come
    // before the transfer gets going.
    ASSERT_FALSE(world.m_prompt.GetMessages().empty());
    EXPECT_EQ(world.m_prompt.GetMessages().back().text,
              "\"Upright.upno\" from /g/ is not transferred: the instrument keeps one piano of a name, and "
              "\"Upright.upno\" from /f/, which you chose as well, takes the name \"Upright\" there. Transfer it on "
              "its own to replace that piano.");
    ASSERT_TRUE(PumpUntil([&] { return matcher.IsOnInstrument(upright); }, 10000));
    world.Settle();
    // The instrument now holds a piano of this file name. A matcher that went by name alone would
    // mark both sounds.
    EXPECT_FALSE(matcher.IsOnInstrument(again)) << "the piano left out is marked as on the instrument";
    EXPECT_FALSE(world.Library().GetCachedFiles().IsCached(again)) << "the piano left out was fetched";

    // Again, the other one first: the piano the instrument holds stays, and nothing is sent.
    const size_t shown = world.m_prompt.GetMessages().size();
    world.m_prompt.ExpectMessage("Transfer", ANSWER_OK);
    // The order of selection is reversed, yet /g/ must be left out again: what the instrument
    // already holds decides, not which row was chosen first.
    world.SelectRows({world.RowOf("Upright Again"), world.RowOf("Upright")});
    panel.TransferToInstrument();
    ASSERT_EQ(world.m_prompt.GetMessages().size(), shown + 1) << "one box, and no other";
    EXPECT_TRUE(world.m_prompt.GetMessages().back().text.StartsWith("\"Upright.upno\" from /g/ is not transferred"));
    // Lets a transfer started by mistake finish, so that it would show in the two checks below.
    world.Settle();
    EXPECT_TRUE(matcher.IsOnInstrument(upright));
    EXPECT_FALSE(matcher.IsOnInstrument(again));
}
