/*
 * Fills a report-style list control from the item list and keeps each row's marks, font, colour
 * and status in step with what the facts callback says about the row's selected file. Each row
 * carries the index of its item as item data, and this index, not the row number, links the
 * control to the items once a header click has sorted the rows. ShowItems rebuilds columns and
 * rows, while RefreshStates goes over the existing rows and updates them in place. A row that is
 * still downloading arms a one-shot timer whose event goes to the parent window.
 */
#include "orsk/soundlibrary/view/libraryview/soundlibraryrows.h"

#include <algorithm>

#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/wupdlock.h>

#include "orsk/application/dpiscale.h"
#include "orsk/soundlibrary/view/libraryview/soundlibraryicons.h"
#include "orsk/soundlibrary/view/libraryviewmodel/sizetext.h"

namespace Orsk::SoundLibrary::View {

namespace {

// Widths are unscaled; CreateColumns applies the DPI scale.
struct SColumn {
    const char* header;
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

// These are positions in the image list, so they must follow the order in which MarkImages adds
// the pictures.
constexpr int kImageOnInstrument = 0;
constexpr int kImageCached = 1;

// The list's marks, on the instrument and cached, each centred in a picture as wide as two.
wxImageList* MarkImages()
{
    auto* images = new wxImageList(30, 15, true, 2);
    for (const ESoundLibraryIcon mark : {ICON_ON_INSTRUMENT, ICON_CACHED}) {
        wxBitmap picture = SoundLibraryIcon(mark, wxSize(15, 15)).GetBitmap(wxSize(15, 15));
        // The wide picture is made fully transparent first, since a new wxImage is black and would
        // show as a dark box around the mark. Pasting the 15 pixel mark at x = 7 leaves 7 pixels
        // on its left and 8 on its right.
        wxImage wide(30, 15);
        wide.InitAlpha();
        for (int x = 0; x < 30; ++x)
            for (int y = 0; y < 15; ++y)
                wide.SetAlpha(x, y, 0);
        wide.Paste(picture.ConvertToImage(), 7, 0);
        images->Add(wxBitmap(wide));
    }
    return images;
}

} // namespace

// The list control is a child of the parent window and is destroyed by it, not by this object. The
// header handler is bound to this object, which is why the destructor has to unbind it.
CSoundLibraryRows::CSoundLibraryRows(wxWindow* parent, wxWindowID listId, int timerId, RowFacts facts)
    : m_list(new wxListView(parent, listId, wxDefaultPosition, wxDefaultSize, wxLC_REPORT, wxDefaultValidator,
                            "listCtrl")),
      m_facts(std::move(facts)), m_statusTimer(parent, timerId)
{
    m_list->SetMinSize(wxSize(DpiScale(100), -1));
    // AssignImageList hands the image list over to the control, which deletes it.
    m_list->AssignImageList(MarkImages(), wxIMAGE_LIST_SMALL);
    m_list->Bind(wxEVT_LIST_COL_CLICK, &CSoundLibraryRows::OnHeaderClick, this);
}

CSoundLibraryRows::~CSoundLibraryRows()
{
    // The list outlives its rows by a moment: the pane's window destroys it after them.
    m_list->Unbind(wxEVT_LIST_COL_CLICK, &CSoundLibraryRows::OnHeaderClick, this);
    m_statusTimer.Stop();
}

// At a scale of 1, a "Cache" header 38 pixels wide gives max(40, 38 + 16) = 54, while one of 20
// pixels keeps the 40 from the table.
void CSoundLibraryRows::CreateColumns(bool sizeDescription)
{
    for (int column = 0; column < COLUMN_COUNT; ++column) {
        const SColumn& c = kColumns[column];
        // The narrow icon columns are widened to their header where this system's font
        // would cut the header off.
        int width = std::max(DpiScale(c.width), m_list->GetTextExtent(c.header).x + DpiScale(16));
        // The column is hidden by a zero width and not left out, so the column numbers still match
        // EListColumn.
        if (column == COLUMN_SIZE_DESCRIPTION && !sizeDescription)
            width = 0;
        m_list->InsertColumn(column, c.header, c.format, width);
    }
}

// ClearAll removes the columns as well as the rows, so the columns have to be made again before
// the first row goes in. Rows appear in item order, and the new headers carry no sort mark.
void CSoundLibraryRows::ShowItems(bool sizeDescription)
{
    m_list->ClearAll();
    CreateColumns(sizeDescription);
    for (std::size_t i = 0; i < m_items.Size(); ++i)
        InsertRow(i);
}

void CSoundLibraryRows::InsertRow(std::size_t index)
{
    const long row = m_list->InsertItem(long(index), wxEmptyString);
    const SLibraryItem& item = m_items.Item(index);
    m_list->SetItem(row, COLUMN_NAME, item.m_name);
    m_list->SetItem(row, COLUMN_VERSION, item.m_version);
    if (const SLibraryFile* file = m_items.SelectedFile(index)) {
        m_list->SetItem(row, COLUMN_SIZE_DESCRIPTION, file->m_sizeDescription);
        m_list->SetItem(row, COLUMN_SIZE, FormatSize(file->m_size));
    }
    // This must come before UpdateRowState, which finds the item through the row's data. The row
    // number alone stops matching the item after the first sort.
    m_list->SetItemData(row, long(index));
    UpdateRowState(row);
}

void CSoundLibraryRows::UpdateRowState(long row)
{
    const std::size_t index = std::size_t(m_list->GetItemData(row));
    // Guards against a row left from a longer item list: with 3 items, a row holding index 5 is
    // left as it is.
    if (index >= m_items.Size())
        return;
    const SRowFacts facts = m_facts(m_items.SelectedUrl(index));
    const SRowLook look = LookOfRow(facts, m_items.Item(index).m_version);

    // Starting from the list's own font, and setting the weight in both cases, lets a bold row
    // become normal again.
    wxFont font = m_list->GetFont();
    font.SetWeight(look.bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    m_list->SetItemFont(row, font);
    m_list->SetItemBackgroundColour(row, look.failed ? kFailedBackground
                                                     : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    m_list->SetItem(row, COLUMN_STATUS, look.status);
    m_list->SetItem(row, COLUMN_VERSION, look.version);
    m_list->SetItem(row, COLUMN_CACHE, wxEmptyString, look.cacheMark ? kImageCached : -1);
    m_list->SetItem(row, COLUMN_INSTRUMENT, wxEmptyString, look.instrumentMark ? kImageOnInstrument : -1);
    m_items.SetLook(index, look);
    // Several downloading rows restart the same timer, which gives one event 200 ms after the last
    // of them. A refresh that finds no download leaves the timer unarmed, so the polling ends by
    // itself.
    if (facts.downloading)
        m_statusTimer.StartOnce(kStatusRefreshMs);
}

void CSoundLibraryRows::RefreshStates()
{
    // Holds back repainting of the parent until the function returns, so the rows do not flicker
    // one by one.
    wxWindowUpdateLocker freeze(m_list->GetParent());
    m_items.ClearLooks();
    for (long row = 0; row < m_list->GetItemCount(); ++row)
        UpdateRowState(row);
}

void CSoundLibraryRows::ShowSelectedFile(std::size_t item)
{
    // The search goes by item data because sorting may have moved the row. It gives -1 when the
    // item has no row, and then nothing changes.
    const long row = m_list->FindItem(-1, wxUIntPtr(item));
    if (row != -1) {
        if (const SLibraryFile* file = m_items.SelectedFile(item)) {
            m_list->SetItem(row, COLUMN_SIZE_DESCRIPTION, file->m_sizeDescription);
            m_list->SetItem(row, COLUMN_SIZE, FormatSize(file->m_size));
        }
    }
}

// The result holds item indexes, not row numbers: if the rows show items 2, 0, 1 and the first two
// are selected, it is {2, 0}.
std::vector<std::size_t> CSoundLibraryRows::GetSelectedItems() const
{
    std::vector<std::size_t> items;
    for (long row = m_list->GetFirstSelected(); row != -1; row = m_list->GetNextSelected(row))
        items.push_back(std::size_t(m_list->GetItemData(row)));
    return items;
}

void CSoundLibraryRows::SelectAll(bool select)
{
    for (long row = 0; row < m_list->GetItemCount(); ++row)
        m_list->Select(row, select);
}

void CSoundLibraryRows::OnHeaderClick(wxListEvent& event)
{
    const int column = event.GetColumn();
    // wxWidgets reports column -1 for a click outside the columns.
    if (column < 0 || column >= COLUMN_COUNT)
        return;
    // The new order must be set before SortItems, because CompareRows reads it from this object
    // during the sort.
    m_sort.Click(column);
    m_list->SortItems(&CSoundLibraryRows::CompareRows, wxIntPtr(this));
    for (int c = 0; c < COLUMN_COUNT; ++c) {
        wxListItem header;
        // With the text mask alone, writing the header back leaves the column's width and
        // alignment untouched.
        header.SetMask(wxLIST_MASK_TEXT);
        m_list->GetColumn(c, header);
        bool removed = false;
        // Old marks are stripped from each header first, so a second click on a column replaces
        // its mark instead of adding another. Headers that neither had a mark nor get one are not
        // written.
        const wxString text = WithoutSortMark(header.GetText(), &removed);
        if (c == column)
            header.SetText(WithSortMark(text, m_sort.ascending));
        else if (removed)
            header.SetText(text);
        else
            continue;
        m_list->SetColumn(c, header);
    }
    RefreshStates();
}

// The control passes the item data of two rows, which are item indexes, and the third argument
// given to SortItems, which is this object.
int wxCALLBACK CSoundLibraryRows::CompareRows(wxIntPtr a, wxIntPtr b, wxIntPtr data)
{
    const auto* rows = reinterpret_cast<const CSoundLibraryRows*>(data);
    return rows->m_items.Compare(std::size_t(a), std::size_t(b), EListColumn(rows->m_sort.column),
                                 rows->m_sort.ascending);
}

} // namespace Orsk::SoundLibrary::View
