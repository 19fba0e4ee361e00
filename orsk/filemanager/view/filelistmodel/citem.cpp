/*
 * Keeps a row's file record together with two cached texts, the status text and the lower-case
 * name. Each cache has a flag that says whether it holds, so const readers can fill it; Reset only
 * lowers the flags and leaves the old strings to be overwritten.
 */
#include "orsk/filemanager/view/filelistmodel/citem.h"

#include <wx/wxcrt.h>

namespace Orsk::FileManager::View {

CItem::CItem(const SFileLocation& where, SItemSorter* sorter, IRowStatusSource* list)
    : CFile(where), m_placeholder(true), m_sorter(sorter), m_list(list)
{
}

CItem::CItem(const CFile& file, SItemSorter* sorter, IRowStatusSource* list)
    : CFile(file), m_sorter(sorter), m_list(list)
{
}

CItem::CItem(const CItem& other)
    : CFile(other),
      m_placeholder(other.m_placeholder),
      m_continuation(other.m_continuation),
      m_groupStart(other.m_groupStart),
      m_ownerBank(other.m_ownerBank),
      m_ownerLocation(other.m_ownerLocation),
      m_sorter(other.m_sorter),
      m_list(other.m_list)
{
}

void CItem::Reset(const CFile& file)
{
    CFile::operator=(file);
    m_placeholder = false;
    m_continuation = false;
    m_groupStart = false;
    m_ownerBank = -1;
    m_ownerLocation = -1;
    m_statusCached = false;
    m_lowerNameSet = false;
}

void CItem::Reset(const SFileLocation& where)
{
    Reset(CFile(where));
    // Has to come after the other Reset, which has just cleared this flag.
    m_placeholder = true;
}

const std::wstring& CItem::GetLowerName() const
{
    if (!m_lowerNameSet) {
        // Folded character by character as the toolkit's own Lower folds them.
        const wxString name = GetName();
        m_lowerName.assign(name.wc_str(), name.length());
        for (wchar_t& letter : m_lowerName)
            letter = static_cast<wchar_t>(wxTolower(letter));
        m_lowerNameSet = true;
    }
    return m_lowerName;
}

void CItem::SetStatusText(const wxString& text) const
{
    // GetStatusText does not look at the flag, so a reader asks HasStatusText first to tell an
    // empty text from a dropped one.
    m_statusText = text;
    m_statusCached = true;
}

} // namespace Orsk::FileManager::View
