#pragma once

#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "orsk/filemanager/view/filelistmodel/sfilelistsetup.h"
#include "orsk/filemanager/view/viewrecords/spartitionfeatures.h"

namespace Orsk::FileManager::View {

class IFileListOwner;

// The columns of an instrument file list: which are shown, their width at 96 DPI (0 while
// hidden), whether the user may resize them (a hidden column may not be) and the sort mark on
// their titles. It reads the list's setup and the partition's features as they are when
// asked, so it never has to be told of a change.
class CFileListColumns {
public:
    CFileListColumns(const IFileListOwner& owner, const SFileListSetup& setup, const SPartitionFeatures& features);

    bool IsBankColumnShown() const;
    bool IsDateColumnShown() const;
    // A title for each column, in the order of EFileListColumn; the status column's too, as
    // every other column has one.
    static wxArrayString Titles();
    static int GetDefaultColumnWidth(int column);
    int GetColumnWidth(int column) const;
    bool IsColumnResizable(int column) const;
    // The title without a sort mark, with the mark of the direction (descending 0 or 1) on the
    // sort column. changed is set when the result differs from the title given.
    static wxString DecorateTitle(const wxString& title, int column, int sortColumn, int descending, bool& changed);
    // The widths of the columns before Status in a list clientWidth pixels wide, so that the
    // Status column starts with statusShown pixels of it in sight: the wanted widths (pixels,
    // in the order of EFileListColumn) where they leave that room, else narrower, the names
    // first down to nameMin, then the other shown columns down to otherMin each. A narrow
    // list (the Info pane beside it) keeps the transfer states in view that way.
    static std::vector<int> FitWidths(const std::vector<int>& wanted, int clientWidth, int statusShown, int nameMin,
                                      int otherMin);

private:
    const IFileListOwner& m_owner;
    const SFileListSetup& m_setup;
    const SPartitionFeatures& m_features;
};

} // namespace Orsk::FileManager::View
