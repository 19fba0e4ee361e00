#pragma once

#include <cstdint>
#include <string>

#include <wx/string.h>

#include "orsk/protocol/filetransfer/file.h"

namespace Orsk::FileManager::View {

class IRowStatusSource;
struct SItemSorter;

// One row of an instrument file list: the complete file record plus what the list shows
// of it. A row either holds a file, stands for an empty location (placeholder), or is one
// of the three following locations of a file that takes four (continuation). Rows belong
// to their list's model; sorters only point at them.
class CItem : public Protocol::FileTransfer::CFile {
public:
    using CFile = Protocol::FileTransfer::CFile;
    using SFileLocation = Protocol::FileTransfer::SFileLocation;

    // An empty location.
    CItem(const SFileLocation& where, SItemSorter* sorter, IRowStatusSource* list);
    // A copy of a file record.
    CItem(const CFile& file, SItemSorter* sorter, IRowStatusSource* list);
    // Copies the record, the flags, the owner fields and both pointers; the status text
    // and the lower-case name are not copied, so they are worked out again for the copy.
    CItem(const CItem& other);
    CItem& operator=(const CItem&) = delete;
    ~CItem() override = default;

    // The row taken up again, as the constructors make it, for another file or empty
    // location of the same list: a new listing reuses the rows of the last one, and with
    // them the memory of their texts.
    void Reset(const CFile& file);
    void Reset(const SFileLocation& where);

    bool IsPlaceholder() const { return m_placeholder; }
    bool IsContinuation() const { return m_continuation; }
    void SetContinuation(bool on) { m_continuation = on; }
    bool IsGroupStart() const { return m_groupStart; }
    void SetGroupStart(bool on) { m_groupStart = on; }
    int32_t GetOwnerBank() const { return m_ownerBank; }
    void SetOwnerBank(int32_t bank) { m_ownerBank = bank; }
    int32_t GetOwnerLocation() const { return m_ownerLocation; }
    // The head's location, kept in a continuation row.
    void SetRowLocation(int32_t location) { m_ownerLocation = location; }

    SItemSorter* GetSorter() const { return m_sorter; }
    // The list the row belongs to, as far as its status text goes; null: none.
    IRowStatusSource* GetList() const { return m_list; }

    // The name in lower case, as the list orders names: worked out once for the row, not
    // at every sort of thousands of rows.
    const std::wstring& GetLowerName() const;

    wxString GetStatusText() const { return m_statusText; }
    bool HasStatusText() const { return m_statusCached; }
    // The status text is a cache of what the list works out, so it may be kept in a row
    // the list hands out as const.
    void SetStatusText(const wxString& text) const;
    void ClearStatusText() const { m_statusCached = false; }

private:
    bool m_placeholder = false;
    bool m_continuation = false;
    bool m_groupStart = false;
    int32_t m_ownerBank = -1;
    int32_t m_ownerLocation = -1;
    SItemSorter* m_sorter = nullptr;
    IRowStatusSource* m_list = nullptr;
    mutable wxString m_statusText;
    mutable bool m_statusCached = false;
    mutable std::wstring m_lowerName;
    mutable bool m_lowerNameSet = false;
};

} // namespace Orsk::FileManager::View
