/*
 * Gathers a catalogue's instruments into one flat list and answers what a sortable view asks about
 * it. Build fills m_items and drops m_looks; SetLook then records under the same index what a row
 * showed, and Compare orders two items by both. Where an item is read, the index must be below
 * Size(), as m_items is accessed unchecked. The header functions at the end keep no state and only
 * add or remove the sort mark.
 */
#include "orsk/soundlibrary/view/libraryviewmodel/soundlibrarylist.h"

#include "orsk/soundlibrary/soundlibrary.h"

namespace Orsk::SoundLibrary::View {

namespace {

const wxUniChar kAscendingMark(0x25B4);
const wxUniChar kDescendingMark(0x25BE);

template <typename T>
int Order(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Case counts here, unlike in Matches.
int OrderText(const wxString& a, const wxString& b)
{
    const int cmp = a.compare(b);
    return cmp < 0 ? -1 : (cmp > 0 ? 1 : 0);
}

} // namespace

bool CSoundLibraryList::Matches(const wxString& name, const wxString& search)
{
    return search.empty() || name.Lower().Contains(search.Lower());
}

void CSoundLibraryList::Build(const CSoundLibrary& library, int productId, const wxString& libraryName,
                              const std::vector<SBankCategory>& banks, const wxString& search,
                              const OnInstrument& onInstrument)
{
    m_items.clear();
    // Looks are kept by index, so old ones would attach themselves to the new items.
    m_looks.clear();
    std::vector<SLibraryItem> found;
    for (const SBankCategory& bank : banks) {
        library.GetCatalogue().GetInstruments(productId, libraryName, bank.m_categoryHigh,
                                              bank.m_categoryLow, found);
        for (SLibraryItem& item : found) {
            // Leaves this bank only; later banks are still queried but add nothing, as the list
            // stays full.
            if (m_items.size() >= kMaxItems)
                break;
            if (item.m_files.empty() || !Matches(item.m_name, search))
                continue;
            item.m_selectedFile = 0;
            // Without a callback the loop does not run and file 0, which exists after the check
            // above, stays selected.
            for (std::size_t f = 0; onInstrument && f < item.m_files.size(); ++f) {
                if (onInstrument(item.m_files[f].m_url)) {
                    item.m_selectedFile = static_cast<std::int32_t>(f);
                    break;
                }
            }
            m_items.push_back(std::move(item));
        }
        found.clear();
    }
}

// The pointer reaches into m_items, so it is valid only until the next Build.
const SLibraryFile* CSoundLibraryList::SelectedFile(std::size_t index) const
{
    const SLibraryItem& item = m_items[index];
    if (item.m_selectedFile < 0 || std::size_t(item.m_selectedFile) >= item.m_files.size())
        return nullptr;
    return &item.m_files[std::size_t(item.m_selectedFile)];
}

wxString CSoundLibraryList::SelectedUrl(std::size_t index) const
{
    const SLibraryFile* file = SelectedFile(index);
    return file ? file->m_url : wxString();
}

bool CSoundLibraryList::SelectFile(std::size_t index, int file)
{
    SLibraryItem& item = m_items[index];
    if (file < 0 || std::size_t(file) >= item.m_files.size())
        return false;
    item.m_selectedFile = file;
    return true;
}

void CSoundLibraryList::SetLook(std::size_t index, const SRowLook& look)
{
    // Rows may be set in any order: index 5 on an empty vector makes six looks, 0 to 4 being
    // default ones.
    if (m_looks.size() <= index)
        m_looks.resize(index + 1);
    m_looks[index] = look;
}

SRowLook CSoundLibraryList::Look(std::size_t index) const
{
    return index < m_looks.size() ? m_looks[index] : SRowLook();
}

int CSoundLibraryList::Compare(std::size_t a, std::size_t b, EListColumn column, bool ascending) const
{
    const SRowLook lookA = Look(a);
    const SRowLook lookB = Look(b);
    const SLibraryFile* fileA = SelectedFile(a);
    const SLibraryFile* fileB = SelectedFile(b);
    int cmp = 0;
    switch (column) {
    case COLUMN_CACHE:
        cmp = Order(lookA.cacheMark, lookB.cacheMark);
        break;
    case COLUMN_INSTRUMENT:
        cmp = Order(lookA.instrumentMark, lookB.instrumentMark);
        break;
    case COLUMN_NAME:
        cmp = OrderText(m_items[a].m_name, m_items[b].m_name);
        break;
    case COLUMN_VERSION:
        // The look's version wins over the item's own; the comparison is by text, so 1.10 comes
        // before 1.9.
        cmp = OrderText(lookA.version.empty() ? m_items[a].m_version : lookA.version,
                        lookB.version.empty() ? m_items[b].m_version : lookB.version);
        break;
    case COLUMN_SIZE_DESCRIPTION:
        cmp = OrderText(fileA ? fileA->m_sizeDescription : wxString(), fileB ? fileB->m_sizeDescription : wxString());
        break;
    case COLUMN_SIZE:
        cmp = Order(fileA ? fileA->m_size : 0, fileB ? fileB->m_size : 0);
        break;
    case COLUMN_STATUS:
        cmp = OrderText(lookA.status, lookB.status);
        break;
    case COLUMN_COUNT:
        break;
    }
    // Equal items give 0 both ways, so their order is up to the caller's sort.
    return ascending ? cmp : -cmp;
}

wxString WithoutSortMark(const wxString& header, bool* removed)
{
    // Tests for emptiness first, since Last() needs a character.
    const bool marked = !header.empty() && (header.Last() == kAscendingMark || header.Last() == kDescendingMark);
    if (removed)
        *removed = marked;
    return marked ? header.Left(header.length() - 1) : header;
}

wxString WithSortMark(const wxString& header, bool ascending)
{
    // Removes an old mark first, so repeated calls replace it instead of adding another.
    return WithoutSortMark(header) + (ascending ? kAscendingMark : kDescendingMark);
}

} // namespace Orsk::SoundLibrary::View
