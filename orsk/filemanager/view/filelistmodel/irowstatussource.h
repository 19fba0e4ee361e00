#pragma once

#include <wx/string.h>

namespace Orsk::FileManager::View {

class CItem;

// Where a row's status text comes from, which the status column sorts by: the list the
// row belongs to. The sorter reaches the list through this alone.
class IRowStatusSource {
public:
    virtual ~IRowStatusSource() = default;

    // The status text the list shows for the row.
    virtual wxString GetStatusText(const CItem& row) = 0;
};

} // namespace Orsk::FileManager::View
