/*
 * Answers what a file list's columns look like: their titles, widths and sort marks. Column
 * numbers are the values of EFileListColumn throughout, and a hidden column keeps its number and
 * gets width 0, so titles and widths can be indexed by the same value. Visibility is worked out
 * anew at each call from the owner, the setup and the features; the fitting of widths depends only
 * on its arguments.
 */
#include "orsk/filemanager/view/filelistmodel/filelistcolumns.h"

#include <algorithm>

#include "orsk/filemanager/view/filelistmodel/efilelistcolumn.h"
#include "orsk/filemanager/view/filelistmodel/ifilelistowner.h"

namespace Orsk::FileManager::View {

namespace {

const wxString kMarkUp = wxString::FromUTF8("\u25B4");
const wxString kMarkDown = wxString::FromUTF8("\u25BE");

} // namespace

// Keeps references only, so the owner, the setup and the features must outlive this object.
CFileListColumns::CFileListColumns(const IFileListOwner& owner, const SFileListSetup& setup,
                                   const SPartitionFeatures& features)
    : m_owner(owner), m_setup(setup), m_features(features)
{
}

bool CFileListColumns::IsBankColumnShown() const
{
    return m_owner.IsAllBanksShown() && !m_setup.hideBank;
}

bool CFileListColumns::IsDateColumnShown() const
{
    return m_setup.hasDates && m_features.modelFlag1;
}

wxArrayString CFileListColumns::Titles()
{
    // The size column shows whole blocks of the instrument's memory, so its title says it is
    // the space a file takes there, not the file's own size.
    wxArrayString titles;
    // The position in this list is the column number, so the order must follow the enum. The
    // transfer kind, which comes after Status, has no title.
    for (const char* title : {"Bank", "Location", "Name", "Info", "Version", "Category", "Space Used", "Date", "Status"})
        titles.push_back(title);
    return titles;
}

int CFileListColumns::GetDefaultColumnWidth(int column)
{
    // The bank column gives the size column the room its title "Space Used" needs; a bank's
    // name ("Bank A") fits in what is left.
    static constexpr int kWidths[COLUMN_COUNT] = {80, 80, 190, 80, 70, 100, 90, 105, 300, 0};
    // A number outside the enum gets 0, the same as a hidden column.
    return column >= 0 && column < COLUMN_COUNT ? kWidths[column] : 0;
}

int CFileListColumns::GetColumnWidth(int column) const
{
    switch (column) {
    case COLUMN_BANK:
        return IsBankColumnShown() ? GetDefaultColumnWidth(column) : 0;
    case COLUMN_INFO:
        return m_features.modelFlag2 ? GetDefaultColumnWidth(column) : 0;
    case COLUMN_CATEGORY:
        return m_features.searchCategories ? GetDefaultColumnWidth(column) : 0;
    case COLUMN_SIZE:
        return m_setup.hideSize ? 0 : GetDefaultColumnWidth(column);
    case COLUMN_DATE:
        return IsDateColumnShown() ? GetDefaultColumnWidth(column) : 0;
    default:
        return GetDefaultColumnWidth(column);
    }
}

bool CFileListColumns::IsColumnResizable(int column) const
{
    switch (column) {
    case COLUMN_BANK:
        return IsBankColumnShown();
    case COLUMN_CATEGORY:
        return m_features.searchCategories;
    case COLUMN_SIZE:
        return !m_setup.hideSize;
    case COLUMN_DATE:
        return IsDateColumnShown();
    default:
        return true;
    }
}

wxString CFileListColumns::DecorateTitle(const wxString& title, int column, int sortColumn, int descending,
                                        bool& changed)
{
    // The old mark is taken off first, so marks do not pile up when a title is decorated again. A
    // title "Name" with the up mark, now sorted descending, comes back with the down mark and
    // changed set; with the same direction it comes back equal and changed is false.
    wxString plain = title;
    if (plain.EndsWith(kMarkUp) || plain.EndsWith(kMarkDown))
        plain.RemoveLast();
    wxString result = plain;
    if (column == sortColumn)
        result += descending == 0 ? kMarkUp : kMarkDown;
    changed = result != title;
    return result;
}

// Takes the missing room from one column after another, each down to its minimum. With the default
// widths, 795 in all before Status, a client width of 800 and 100 to show, 95 are missing: at
// minimums of 120 and 60 the name gives 70, Info 20 and Bank the last 5. If all are at their
// minimum and room is still missing, Status shows less than asked.
std::vector<int> CFileListColumns::FitWidths(const std::vector<int>& wanted, int clientWidth, int statusShown,
                                            int nameMin, int otherMin)
{
    std::vector<int> widths = wanted;
    // Allows for a list of widths that ends before Status; the loop below skips the columns it
    // does not have.
    const size_t before = std::min(widths.size(), static_cast<size_t>(COLUMN_STATUS));
    int taken = 0;
    for (size_t column = 0; column < before; ++column)
        taken += widths[column];
    // Zero or less means the wanted widths already leave enough room, and they are returned
    // unchanged.
    int shortage = taken + statusShown - clientWidth;
    // The names give way first, then the narrower columns whose contents are short.
    static constexpr int kOrder[] = {COLUMN_NAME, COLUMN_INFO,    COLUMN_BANK, COLUMN_LOCATION,
                                     COLUMN_VERSION, COLUMN_DATE, COLUMN_CATEGORY, COLUMN_SIZE};
    for (const int column : kOrder) {
        if (shortage <= 0)
            break;
        const auto index = static_cast<size_t>(column);
        if (index >= before || widths[index] == 0)
            continue;
        // A column already narrower than its minimum keeps its width: at 40 with a minimum of 60,
        // least is 40 and it gives nothing. Without this, given would turn negative and widen it.
        const int least = std::min(column == COLUMN_NAME ? nameMin : otherMin, widths[index]);
        const int given = std::min(shortage, widths[index] - least);
        widths[index] -= given;
        shortage -= given;
    }
    return widths;
}

} // namespace Orsk::FileManager::View
