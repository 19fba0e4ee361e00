/*
 * Presents the library's items for the instrument's current partition as a searchable, sortable
 * list, with command buttons and a size selector that follow the selection. UpdateInstrumentView
 * hides the panel, or compares the instrument side with the product, partition and banks kept from
 * the last rebuild and then either rebuilds the list or only refreshes its rows. Each row carries
 * its index in m_items as item data, and sorting, selection and state updates find the item behind
 * a row through it. UpdateRowState gathers facts from the library and the transfers, turns them
 * into a look and rearms a timer while downloads run.
 */
#include "orsk/libraryview/soundlibrarypanel.h"

#include <algorithm>

#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/srchctrl.h>
#include <wx/stattext.h>
#include <wx/generic/stattextg.h>
#include <wx/wupdlock.h>

#include "orsk/application/dpiscale.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/libraryview/isoundlibrarymenu.h"
#include "orsk/libraryviewmodel/librarypartition.h"
#include "orsk/libraryviewmodel/rowlook.h"
#include "orsk/libraryview/soundlibrarybutton.h"
#include "orsk/libraryviewmodel/sizetext.h"
#include "orsk/libraryview/soundlibraryicons.h"
#include "orsk/libraryview/soundlibrarypanelinstrumentview.h"
#include "orsk/libraryview/soundlibrarytransfers.h"
#include "orsk/libraryview/soundsizeselector.h"
#include "orsk/soundtransfer/transferhelper.h"
#include "orsk/widget/lightanddarkbitmap.h"

namespace Orsk::SoundLibrary::View {

wxDEFINE_EVENT(EVT_SOUND_LIBRARY_ACTIVATE, wxCommandEvent);
wxDEFINE_EVENT(EVT_SOUND_LIBRARY_TRANSFERS_READY, wxCommandEvent);
wxDEFINE_EVENT(EVT_SOUND_LIBRARY_LIST_UPDATED, wxCommandEvent);

// clang-format off
wxBEGIN_EVENT_TABLE(CSoundLibraryPanel, wxPanel)
    EVT_LIST_ITEM_RIGHT_CLICK(CSoundLibraryPanel::ID_LIST, CSoundLibraryPanel::OnItemRightClick)
    EVT_LIST_ITEM_SELECTED(CSoundLibraryPanel::ID_LIST, CSoundLibraryPanel::OnItemSelected)
    EVT_LIST_ITEM_DESELECTED(CSoundLibraryPanel::ID_LIST, CSoundLibraryPanel::OnItemDeselected)
    EVT_LIST_ITEM_ACTIVATED(CSoundLibraryPanel::ID_LIST, CSoundLibraryPanel::OnItemActivated)
    EVT_LIST_COL_CLICK(CSoundLibraryPanel::ID_LIST, CSoundLibraryPanel::OnHeaderClick)
    EVT_CONTEXT_MENU(CSoundLibraryPanel::OnContextMenu)
    EVT_MENU_RANGE(CSoundLibraryPanel::ID_MENU_CACHE, CSoundLibraryPanel::ID_MENU_CANCEL, CSoundLibraryPanel::OnMenuCommand)
    EVT_MENU_RANGE(CSoundLibraryPanel::ID_SIZE_MENU_FIRST, CSoundLibraryPanel::ID_SIZE_MENU_LAST, CSoundLibraryPanel::OnSelectSizeMenu)
    EVT_COMMAND(wxID_ANY, EVT_SOUND_LIBRARY_TRANSFERS_READY, CSoundLibraryPanel::OnTransfersReady)
    EVT_COMMAND(wxID_ANY, EVT_SOUND_LIBRARY_LIST_UPDATED, CSoundLibraryPanel::OnListUpdated)
    EVT_BUTTON(CSoundLibraryPanel::ID_TRANSFER, CSoundLibraryPanel::OnMenuCommand)
    EVT_BUTTON(CSoundLibraryPanel::ID_SUBSTITUTE, CSoundLibraryPanel::OnMenuCommand)
    EVT_BUTTON(CSoundLibraryPanel::ID_CACHE, CSoundLibraryPanel::OnMenuCommand)
    EVT_TIMER(CSoundLibraryPanel::ID_STATUS_TIMER, CSoundLibraryPanel::OnStatusTimer)
    EVT_TEXT(CSoundLibraryPanel::ID_SEARCH, CSoundLibraryPanel::OnSearchText)
    EVT_SYS_COLOUR_CHANGED(CSoundLibraryPanel::OnSysColourChanged)
wxEND_EVENT_TABLE()
// clang-format on

namespace {

struct SColumn {
    const char* header;
    // Before scaling; CreateColumns passes it through DpiScale and may widen the column to fit its
    // header.
    int width;
    wxListColumnFormat format;
};

// In the order of EListColumn; the size description's width applies to pianos only.
const SColumn kColumns[] = {
    {"Cache", 40, wxLIST_FORMAT_CENTRE},  {"Inst", 40, wxLIST_FORMAT_CENTRE}, {"Name", 175, wxLIST_FORMAT_LEFT},
    {"Version", 70, wxLIST_FORMAT_CENTRE}, {"", 24, wxLIST_FORMAT_LEFT},      {"Size", 70, wxLIST_FORMAT_RIGHT},
    {"", 150, wxLIST_FORMAT_LEFT},
};

const wxColour kFailedBackground(255, 224, 139);
const wxColour kButtonColour(0x8c, 0x1b, 0x10);

const char* const kOfflineText =
    "The online sound library could not be loaded. Check the connection to the internet.";

// Positions in the list's image list; they must match the order in which MarkImages adds its
// icons.
constexpr int kImageOnInstrument = 0;
constexpr int kImageCached = 1;

CSoundLibraryButton* MakeCommandButton(wxWindow* parent, int id, const wxString& title, const wxString& subtitle,
                                       ESoundLibraryIcon icon, const wxString& tooltip)
{
    // Normal, hovered or pressed, disabled on a light background, and the unused fourth.
    const wxSize size(44, 44);
    const std::array<wxBitmapBundle, 4> pictures{
        SoundLibraryIcon(icon, size, wxColour(0x8c, 0x1b, 0x10)), SoundLibraryIcon(icon, size, wxColour(0xdd, 0x51, 0x4a)),
        SoundLibraryIcon(icon, size, wxColour(0xbf, 0xbf, 0xbf)), SoundLibraryIcon(icon, size, wxColour(0x60, 0x60, 0x60))};
    // The parent window owns the button and deletes it with its other children.
    auto* button = new CSoundLibraryButton(parent, id, title, subtitle, pictures);
    if (!tooltip.empty())
        button->SetToolTip(tooltip);
    return button;
}

// The list's marks, on the instrument and cached, each centred in a picture as wide as two.
wxImageList* MarkImages()
{
    auto* images = new wxImageList(30, 15, true, 2);
    for (const ESoundLibraryIcon mark : {ICON_ON_INSTRUMENT, ICON_CACHED}) {
        // Asked for at exactly 15 by 15, so that the paste below fits the height of the wide
        // picture.
        wxBitmap picture = SoundLibraryIcon(mark, wxSize(15, 15)).GetBitmap(wxSize(15, 15));
        wxImage wide(30, 15);
        wide.InitAlpha();
        // InitAlpha leaves every pixel opaque, so the alpha is cleared by hand; otherwise the area
        // beside the icon would show as a black block.
        for (int x = 0; x < 30; ++x)
            for (int y = 0; y < 15; ++y)
                wide.SetAlpha(x, y, 0);
        // The 15 pixel icon covers columns 7 to 21 of 30, which leaves 7 free on its left and 8 on
        // its right.
        wide.Paste(picture.ConvertToImage(), 7, 0);
        images->Add(wxBitmap(wide));
    }
    return images;
}

} // namespace

CSoundLibraryPanel::CSoundLibraryPanel(wxWindow* parent, CSoundLibraryPanelInstrumentView* instrumentView,
                                       CSoundLibrary* library, Prompt::IPrompt* prompt, wxWindowID id,
                                       const wxPoint& pos, const wxSize& size, long style)
    : m_delayedRebuild(this, &CSoundLibraryPanel::RebuildList), m_instrumentView(instrumentView),
      m_library(library), m_prompt(prompt), m_statusTimer(this, ID_STATUS_TIMER),
      m_transfers(std::make_unique<CSoundLibraryTransfers>(this, instrumentView, library, prompt))
{
    // The window is made here, not in the initializer list, so the timers and m_transfers already
    // exist when the controls are built.
    Create(parent, id, pos, size, style, "panel");
    BuildControls();
    // Registered last: from here on the library may notify the panel from its worker thread, and
    // by now the window and its controls exist.
    m_library->AddListener(this);
}

CSoundLibraryPanel::~CSoundLibraryPanel()
{
    // First, so that no download the panel asked for reports to it while it goes.
    m_transfers.reset();
    // From here the library no longer calls the panel, whose members are about to be destroyed.
    m_library->RemoveListener(this);
    // Both timers lead to methods that use the list and m_items, so neither may fire during the
    // rest of the destruction.
    m_delayedRebuild.Stop();
    m_statusTimer.Stop();
}

wxSizer* CSoundLibraryPanel::BuildTitleRow()
{
    auto* titleRow = new wxBoxSizer(wxHORIZONTAL);
    auto* icon = new Widget::CLightAndDarkBitmap(this, SoundLibraryIcon(ICON_SOUND_LIB, wxSize(20, 20)),
                                                 SoundLibraryIcon(ICON_SOUND_LIB, wxSize(20, 20), wxColour(0xbf, 0xbf, 0xbf)));
    titleRow->Add(icon, 0, wxALIGN_CENTER_VERTICAL);
    titleRow->AddSpacer(DpiScale(5));
    m_title = new wxGenericStaticText(this, wxID_ANY, "Sound Library", wxDefaultPosition, wxDefaultSize, 0,
                                      "staticText");
    wxFont font = m_title->GetFont();
    // Fractional, so that the factor is not rounded away: a 9 point font becomes 10.8 points.
    font.SetFractionalPointSize(font.GetFractionalPointSize() * 1.2);
    font.MakeBold();
    m_title->SetFont(font);
    titleRow->Add(m_title, 0, wxALIGN_CENTER_VERTICAL);
    // Takes the spare width, which pushes the search field to the right edge.
    titleRow->AddStretchSpacer(100);
    m_search = new wxSearchCtrl(this, ID_SEARCH, wxEmptyString, wxDefaultPosition, DpiScaleSize(150, -1), 0,
                                wxDefaultValidator, "searchCtrl");
    m_search->ShowCancelButton(true);
    // Bound on the control itself, because key events do not propagate to the parent and an entry
    // in the panel's event table would not see them.
    m_search->Bind(wxEVT_KEY_DOWN, &CSoundLibraryPanel::OnSearchKeyDown, this);
    titleRow->Add(m_search, 0, wxALIGN_CENTER_VERTICAL);
    return titleRow;
}

// Creates the controls but reads no items: the list stays empty until RebuildList runs. The list
// and the size selector must exist before CreateColumns, which measures text with the one and asks
// the other whether it is shown.
void CSoundLibraryPanel::BuildControls()
{
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(BuildTitleRow(), 0, wxEXPAND);
    left->AddSpacer(DpiScale(10));
    m_offlineText = new wxStaticText(this, wxID_ANY, kOfflineText);
    m_offlineText->SetForegroundColour(kButtonColour);
    m_offlineText->Hide();
    left->Add(m_offlineText, 0, wxEXPAND | wxBOTTOM, DpiScale(10));
    m_list = new wxListView(this, ID_LIST, wxDefaultPosition, wxDefaultSize, wxLC_REPORT, wxDefaultValidator,
                            "listCtrl");
    m_list->SetMinSize(wxSize(DpiScale(100), -1));
    // AssignImageList, unlike SetImageList, hands the image list over, so the list control deletes
    // it.
    m_list->AssignImageList(MarkImages(), wxIMAGE_LIST_SMALL);
    left->Add(m_list, 1, wxEXPAND);
    // A choice made in the selector takes the same path through SelectSize as one made in the
    // context menu.
    m_sizeSelector = new CSoundSizeSelector(this, [this](int file) { SelectSize(file); });
    left->Add(m_sizeSelector, 0, wxEXPAND | wxTOP, DpiScale(10));

    m_buttonSizer = new wxBoxSizer(wxVERTICAL);
    m_transferButton = MakeCommandButton(this, ID_TRANSFER, "Transfer", "To Instrument", ICON_DOWNLOAD_INST,
                                         "Transfer selected files to keyboard");
    m_substituteButton = MakeCommandButton(this, ID_SUBSTITUTE, "Substitute", "Selected Sound", ICON_SUBSTITUTE,
                                           "Substitute selected file");
    m_cacheButton = MakeCommandButton(this, ID_CACHE, "Save To", "Offline Cache", ICON_SAVE_TO_CACHE, {});
    // With one stretch spacer before the first button and one after each, the three buttons are
    // spread evenly over the height.
    m_buttonSizer->AddStretchSpacer(1);
    for (CSoundLibraryButton* button : {m_transferButton, m_substituteButton, m_cacheButton}) {
        m_buttonSizer->Add(button, 0, wxALIGN_CENTER_HORIZONTAL);
        m_buttonSizer->AddStretchSpacer(1);
    }
    // No row is selected yet; UpdateCommandState enables the two buttons once the selection allows
    // it.
    m_transferButton->Disable();
    m_substituteButton->Disable();

    auto* panelSizer = new wxBoxSizer(wxHORIZONTAL);
    panelSizer->Add(left, 1, wxEXPAND);
    panelSizer->AddSpacer(DpiScale(5));
    panelSizer->Add(m_buttonSizer, 0, wxEXPAND);
    panelSizer->AddSpacer(DpiScale(5));
    SetSizer(panelSizer);

    CreateColumns();
    UpdateOfflineText();
    if (!IsLibraryPartition())
        Hide();
}

// Inserts the columns in the order of EListColumn, so that a column's position can be used as its
// enumerator. Text, for example, that measures 30 at a scale of 1 gives 30 + 16 = 46, which widens
// a column of 40 to 46; an empty header gives 16, so the column of 24 keeps its width.
void CSoundLibraryPanel::CreateColumns()
{
    for (int column = 0; column < COLUMN_COUNT; ++column) {
        const SColumn& c = kColumns[column];
        // The narrow icon columns are widened to their header where this system's font
        // would cut the header off.
        int width = std::max(DpiScale(c.width), m_list->GetTextExtent(c.header).x + DpiScale(16));
        // Hidden by a zero width rather than left out, so the column numbers stay the same for
        // every partition. RebuildList must therefore show or hide the size selector before it
        // calls this method.
        if (column == COLUMN_SIZE_DESCRIPTION && !m_sizeSelector->IsShown())
            width = 0;
        m_list->InsertColumn(column, c.header, c.format, width);
    }
}

bool CSoundLibraryPanel::IsLibraryPartition()
{
    // The View:: is needed: inside the class the bare name finds this member, which takes no
    // argument, and hides the free function.
    return View::IsLibraryPartition(m_instrumentView->GetCurrentPartitionName());
}

// Reads the instrument side afresh and fills the list from nothing, so the selection is lost. The
// order matters: the size selector's visibility decides a column's width, and the items must be
// built before rows are inserted from them.
void CSoundLibraryPanel::RebuildList()
{
    wxWindowUpdateLocker freeze(this);
    // Removes the columns as well as the rows, which is why CreateColumns runs again below.
    m_list->ClearAll();
    // The product, the partition and the banks are kept as members because UpdateInstrumentView
    // compares against them to decide whether another rebuild is needed.
    m_productId = m_instrumentView->GetProductId();
    m_partitionName = m_instrumentView->GetCurrentPartitionName();
    const wxString library = LibraryNameForPartition(m_partitionName);
    m_sizeSelector->Show(library == "piano");
    CreateColumns();
    m_banks = m_instrumentView->GetSelectedBanks();
    m_items.Build(*m_library, m_productId, library, m_banks, m_search->GetValue(),
                  [this](const wxString& url) { return m_library->IsOnInstrument(url); });
    for (std::size_t i = 0; i < m_items.Size(); ++i)
        InsertRow(i);
    UpdateOfflineText();
    UpdateCacheCommand();
    Layout();
}

void CSoundLibraryPanel::UpdateOfflineText()
{
    // Without any list (none fetched, none cached) there is nothing to browse: say why.
    std::vector<SBankCategory> banks;
    // Both categories are asked whatever the current partition is, so the text tells of the
    // library as a whole and not of an empty search or bank.
    m_library->GetCatalogue().GetBanks("piano", banks);
    m_library->GetCatalogue().GetBanks("sample", banks);
    m_offlineText->Show(banks.empty());
}

void CSoundLibraryPanel::InsertRow(std::size_t index)
{
    const long row = m_list->InsertItem(long(index), wxEmptyString);
    const SLibraryItem& item = m_items.Item(index);
    m_list->SetItem(row, COLUMN_NAME, item.m_name);
    m_list->SetItem(row, COLUMN_VERSION, item.m_version);
    // An item may have no selected file; its two size columns then stay blank.
    if (const SLibraryFile* file = m_items.SelectedFile(index)) {
        m_list->SetItem(row, COLUMN_SIZE_DESCRIPTION, file->m_sizeDescription);
        m_list->SetItem(row, COLUMN_SIZE, FormatSize(file->m_size));
    }
    // Must come before UpdateRowState, which finds the item through this data. The data moves with
    // the row when the list is sorted, while the row number does not.
    m_list->SetItemData(row, long(index));
    UpdateRowState(row);
}

// Brings one row in line with the selected file of its item. The facts are gathered first and
// LookOfRow alone decides on the font, marks and texts; the look is then stored with the item too.
// It is called for a new row and, through RefreshRowStates, for all rows.
void CSoundLibraryPanel::UpdateRowState(long row)
{
    const std::size_t index = std::size_t(m_list->GetItemData(row));
    if (index >= m_items.Size())
        return;
    const wxString url = m_items.SelectedUrl(index);
    SRowFacts facts;
    facts.cached = m_library->GetCachedFiles().IsCached(url);
    facts.onInstrument = m_library->IsOnInstrument(url);
    facts.newerThanInstrument = m_library->IsNewerThanInstrument(url);
    facts.queued = m_library->GetWorker().IsQueued(url);
    facts.size = m_library->GetItemSize(url);
    int received = 0;
    facts.downloading = m_library->IsDownloading(url, &received);
    facts.received = received;
    facts.downloadDone = m_transfers->GetHelper().IsDone(url);
    facts.downloadFailed = m_transfers->GetHelper().IsFailed(url);
    const SRowLook look = LookOfRow(facts, m_items.Item(index).m_version);

    wxFont font = m_list->GetFont();
    font.SetWeight(look.bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    m_list->SetItemFont(row, font);
    // Set in both cases, so that a row that failed earlier loses its warning colour once the
    // failure is gone.
    m_list->SetItemBackgroundColour(row, look.failed ? kFailedBackground
                                                     : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    m_list->SetItem(row, COLUMN_STATUS, look.status);
    m_list->SetItem(row, COLUMN_VERSION, look.version);
    m_list->SetItem(row, COLUMN_CACHE, wxEmptyString, look.cacheMark ? kImageCached : -1);
    m_list->SetItem(row, COLUMN_INSTRUMENT, wxEmptyString, look.instrumentMark ? kImageOnInstrument : -1);
    m_items.SetLook(index, look);
    // One shot, started again by each refresh that still finds a download. When no row is
    // downloading any more, nothing rearms the timer and the refreshing ends by itself.
    if (facts.downloading)
        m_statusTimer.StartOnce(kStatusRefreshMs);
}

void CSoundLibraryPanel::RefreshRowStates()
{
    wxWindowUpdateLocker freeze(this);
    // The stored looks are dropped first, then each row's update stores its new one.
    m_items.ClearLooks();
    for (long row = 0; row < m_list->GetItemCount(); ++row)
        UpdateRowState(row);
}

void CSoundLibraryPanel::OnStatusTimer(wxTimerEvent&)
{
    RefreshRowStates();
}

void CSoundLibraryPanel::UpdateInstrumentView()
{
    wxWindowUpdateLocker freeze(this);
    const wxString name = m_instrumentView->GetCurrentPartitionName();
    const bool connected = m_instrumentView->IsConnected();
    // Hidden only while connected: without an instrument the panel stays visible on any partition,
    // so the library can still be browsed.
    if (!View::IsLibraryPartition(name) && connected) {
        Hide();
        if (GetParent())
            GetParent()->Layout();
        return;
    }
    Show();
    m_transferButton->Disable();
    m_substituteButton->Disable();
    if (m_menu) {
        m_menu->EnableTransfer(false);
        m_menu->EnableSubstitute(false);
    }
    const std::vector<SBankCategory> banks = m_instrumentView->GetSelectedBanks();
    // The sizes are compared before the elements, so the loop below can index both vectors with
    // one counter. The same banks in another order count as a change.
    bool same = m_instrumentView->GetProductId() == m_productId && name == m_partitionName &&
                banks.size() == m_banks.size();
    for (std::size_t i = 0; same && i < banks.size(); ++i)
        same = banks[i].m_categoryHigh == m_banks[i].m_categoryHigh && banks[i].m_categoryLow == m_banks[i].m_categoryLow;
    if (same) {
        UpdateOfflineText();
        RefreshRowStates();
    } else {
        RebuildList();
        // The rebuild left no row selected, so there is no item whose sizes could be offered.
        m_sizeSelector->HideChoices();
    }
    Layout();
    if (GetParent())
        GetParent()->Layout();
}

void CSoundLibraryPanel::OnLibraryUpdated()
{
    // Runs on the library's worker thread and so touches no control. QueueEvent takes ownership of
    // the event, which must be on the heap, and OnListUpdated handles it later on the GUI thread.
    auto* event = new wxCommandEvent(EVT_SOUND_LIBRARY_LIST_UPDATED, GetId());
    event->SetEventObject(this);
    QueueEvent(event);
}

void CSoundLibraryPanel::OnListUpdated(wxCommandEvent&)
{
    UpdateInstrumentView();
}

void CSoundLibraryPanel::OnDownloadFinished(const wxString&, bool)
{
    // The panel's downloads report to the transfer helper.
}

void CSoundLibraryPanel::SelectAll(bool select)
{
    for (long row = 0; row < m_list->GetItemCount(); ++row)
        m_list->Select(row, select);
}

void CSoundLibraryPanel::FocusList()
{
    m_list->SetFocus();
}

// Gives indexes into m_items, not row numbers: after a sort, rows 0 and 1 may well yield items 5
// and 2. The result is empty without a selection.
std::vector<std::size_t> CSoundLibraryPanel::GetSelectedItems() const
{
    std::vector<std::size_t> items;
    for (long row = m_list->GetFirstSelected(); row != -1; row = m_list->GetNextSelected(row))
        items.push_back(std::size_t(m_list->GetItemData(row)));
    return items;
}

void CSoundLibraryPanel::OnItemSelected(wxListEvent& event)
{
    UpdateSizeSelector();
    UpdateCommandState();
    wxCommandEvent activate(EVT_SOUND_LIBRARY_ACTIVATE, GetId());
    activate.SetEventObject(this);
    activate.SetInt(int(event.GetIndex()));
    // Processed before the call returns, so the event can live on the stack, and handlers find the
    // size selector and the buttons already up to date.
    ProcessWindowEvent(activate);
}

void CSoundLibraryPanel::OnItemDeselected(wxListEvent&)
{
    UpdateSizeSelector();
    UpdateCommandState();
}

void CSoundLibraryPanel::OnItemActivated(wxListEvent&)
{
    TransferToInstrument();
}

void CSoundLibraryPanel::OnItemRightClick(wxListEvent&)
{
    // The context menu comes with the context-menu event.
}

void CSoundLibraryPanel::UpdateCommandState()
{
    // The menu's two entries follow the same flags as the buttons, so both always offer the same
    // commands.
    const SCommandState state = SCommandState::For(GetSelectionFacts());
    m_transferButton->Enable(state.transferButton);
    m_substituteButton->Enable(state.substituteButton);
    if (m_menu) {
        m_menu->EnableTransfer(state.transferButton);
        m_menu->EnableSubstitute(state.substituteButton);
    }
}

void CSoundLibraryPanel::UpdateCacheCommand()
{
    // An empty list has nothing to save: the command would do nothing.
    const bool listed = m_items.Size() > 0;
    m_cacheButton->Enable(listed);
    if (m_menu)
        m_menu->EnableCache(listed);
}

void CSoundLibraryPanel::SetMenu(ISoundLibraryMenu* menu)
{
    m_menu = menu;
    UpdateCommandState();
    UpdateCacheCommand();
}

void CSoundLibraryPanel::UpdateSizeSelector()
{
    wxWindowUpdateLocker freeze(this);
    const std::vector<std::size_t> selected = GetSelectedItems();
    // Sizes are offered for a single item only; none or several selected rows pass null.
    // ShowChoices has to answer false to null, since selected[0] is read after it.
    if (!m_sizeSelector->ShowChoices(selected.size() == 1 ? &m_items.Item(selected[0]) : nullptr))
        return;
    UpdateRowSize(selected[0]);
    Layout();
}

void CSoundLibraryPanel::UpdateRowSize(std::size_t item)
{
    // Searches for the row by its item data, because after a sort the item's index is no longer
    // its row number.
    const long row = m_list->FindItem(-1, wxUIntPtr(item));
    if (row != -1) {
        if (const SLibraryFile* file = m_items.SelectedFile(item)) {
            m_list->SetItem(row, COLUMN_SIZE_DESCRIPTION, file->m_sizeDescription);
            m_list->SetItem(row, COLUMN_SIZE, FormatSize(file->m_size));
        }
    }
    m_sizeSelector->MarkChosen(m_items.Item(item).m_selectedFile);
    // Another file means another URL, and the cached, instrument and download states all depend on
    // it.
    RefreshRowStates();
}

void CSoundLibraryPanel::SelectSize(int file)
{
    const std::vector<std::size_t> selected = GetSelectedItems();
    // Stops when the selection is not a single row or SelectFile turns the number down, so the
    // display changes only after the item has.
    if (selected.size() != 1 || !m_items.SelectFile(selected[0], file))
        return;
    UpdateRowSize(selected[0]);
}

void CSoundLibraryPanel::OnSelectSizeMenu(wxCommandEvent& event)
{
    // Turns the menu id back into a file index: 31000 is file 0 and 31002 is file 2.
    SelectSize(event.GetId() - ID_SIZE_MENU_FIRST);
}

void CSoundLibraryPanel::OnHeaderClick(wxListEvent& event)
{
    const int column = event.GetColumn();
    if (column < 0 || column >= COLUMN_COUNT)
        return;
    // Must precede SortItems, since CompareRows reads the column and direction from m_sort.
    m_sort.Click(column);
    m_list->SortItems(&CSoundLibraryPanel::CompareRows, wxIntPtr(this));
    for (int c = 0; c < COLUMN_COUNT; ++c) {
        wxListItem header;
        // With the text mask alone, GetColumn fetches the header's text and SetColumn changes
        // nothing else, so width and alignment are kept.
        header.SetMask(wxLIST_MASK_TEXT);
        m_list->GetColumn(c, header);
        bool removed = false;
        // Strips the mark from any header that has one. After a click on Name and then one on
        // Size, Name gets its plain text back, Size gets the mark and the other columns are
        // skipped.
        const wxString text = WithoutSortMark(header.GetText(), &removed);
        if (c == column)
            header.SetText(WithSortMark(text, m_sort.ascending));
        else if (removed)
            header.SetText(text);
        else
            continue;
        m_list->SetColumn(c, header);
    }
    RefreshRowStates();
}

int wxCALLBACK CSoundLibraryPanel::CompareRows(wxIntPtr a, wxIntPtr b, wxIntPtr data)
{
    const auto* panel = reinterpret_cast<const CSoundLibraryPanel*>(data);
    // Receives the rows' item data, which are indexes into m_items; the panel comes along as the
    // third argument because a static callback has no object.
    return panel->m_items.Compare(std::size_t(a), std::size_t(b), EListColumn(panel->m_sort.column),
                                  panel->m_sort.ascending);
}

void CSoundLibraryPanel::OnSearchText(wxCommandEvent&)
{
    // The rebuild is put off by 250 ms instead of running within the text event, as it refills the
    // whole list.
    m_delayedRebuild.Start(kSearchDelayMs, wxTIMER_ONE_SHOT);
}

void CSoundLibraryPanel::OnSearchKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE) {
        // Clearing the text raises a text event as typing does, so the list is rebuilt through
        // OnSearchText. The key is not skipped and goes no further.
        m_search->SetValue(wxEmptyString);
        return;
    }
    // Without this the search field would not receive the other keys and nothing could be typed.
    event.Skip();
}

void CSoundLibraryPanel::OnSysColourChanged(wxSysColourChangedEvent& event)
{
    m_sizeSelector->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
    // Rows carry an explicit background colour, read from the system when they were updated, so it
    // has to be read and set again.
    RefreshRowStates();
    event.Skip();
}

} // namespace Orsk::SoundLibrary::View
