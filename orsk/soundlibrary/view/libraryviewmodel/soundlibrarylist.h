#pragma once

#include <cstddef>
#include <functional>
#include <vector>
#include <wx/string.h>

#include "orsk/soundlibrary/libraryrecords.h"
#include "orsk/soundlibrary/view/libraryviewmodel/rowlook.h"

namespace Orsk::SoundLibrary {
class CSoundLibrary;
}

namespace Orsk::SoundLibrary::View {

// The columns of the library list, in order.
enum EListColumn : int {
    COLUMN_CACHE = 0,
    COLUMN_INSTRUMENT = 1,
    COLUMN_NAME = 2,
    COLUMN_VERSION = 3,
    COLUMN_SIZE_DESCRIPTION = 4,
    COLUMN_SIZE = 5,
    COLUMN_STATUS = 6,
    COLUMN_COUNT = 7,
};

// The items the sound-library panel lists, with the look each row had when last shown, and
// their order. Rows carry the index of their item here, which never changes between two
// builds; sorting reorders rows only.
class CSoundLibraryList {
public:
    // A row index is 16 bits wide: no more items are listed.
    static constexpr std::size_t kMaxItems = 65535;

    using OnInstrument = std::function<bool(const wxString& url)>;

    // The items of the banks' categories for the product and library type, bank by bank,
    // whose name holds the search text (case ignored; all when it is empty). An item of two
    // banks is listed twice. Each item's selected file is the first the instrument holds,
    // else its first.
    void Build(const CSoundLibrary& library, int productId, const wxString& libraryName,
               const std::vector<SBankCategory>& banks, const wxString& search, const OnInstrument& onInstrument);
    // Build's filter of a name by the search text.
    static bool Matches(const wxString& name, const wxString& search);

    std::size_t Size() const { return m_items.size(); }
    const SLibraryItem& Item(std::size_t index) const { return m_items[index]; }
    // The item's selected file; null for an item without files.
    const SLibraryFile* SelectedFile(std::size_t index) const;
    // The selected file's URL; empty for an item without files.
    wxString SelectedUrl(std::size_t index) const;
    // False (nothing changes) when the item has no such file.
    bool SelectFile(std::size_t index, int file);

    // Forgets every row's look (before the rows are shown again from the first).
    void ClearLooks() { m_looks.clear(); }
    void SetLook(std::size_t index, const SRowLook& look);
    // The look last set; a row not shown yet looks empty.
    SRowLook Look(std::size_t index) const;

    // The natural order (-1, 0, 1) of two items by a column; descending turns it round.
    int Compare(std::size_t a, std::size_t b, EListColumn column, bool ascending) const;

private:
    std::vector<SLibraryItem> m_items;
    std::vector<SRowLook> m_looks;
};

// The sort order a click on a header asks for: a new column sorts ascending, the same one
// turns round.
struct SSortOrder {
    int column = 0;
    bool ascending = true;

    void Click(int clicked)
    {
        ascending = clicked != column || !ascending;
        column = clicked;
    }
};

// A header's text without its trailing sort mark; removed tells whether it had one.
wxString WithoutSortMark(const wxString& header, bool* removed = nullptr);
// A header's text with the mark of an ascending or descending sort.
wxString WithSortMark(const wxString& header, bool ascending);

} // namespace Orsk::SoundLibrary::View
