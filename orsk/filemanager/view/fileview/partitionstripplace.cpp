/*
 * Remembers the latest usage, notice and enabled state for a strip that may not exist yet. Each
 * setter stores its arguments first and then passes them on if there is a strip; Get replays the
 * stored values into a new one. Anything else the strip is to be told must therefore be both
 * stored and replayed.
 */
#include "orsk/filemanager/view/fileview/partitionstripplace.h"

#include <wx/sizer.h>

#include "orsk/application/dpiscale.h"
#include "orsk/filemanager/view/fileview/partitionstrip.h"

namespace Orsk::FileManager::View {

CPartitionStripPlace::CPartitionStripPlace(wxWindow& page, bool compact) : m_page(page), m_compact(compact) {}

CPartitionStrip& CPartitionStripPlace::Get()
{
    if (m_strip != nullptr)
        return *m_strip;
    m_strip = new CPartitionStrip(m_compact, &m_page);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_strip, 1, wxEXPAND | wxRIGHT, DpiScale(20));
    // The page must have its sizer by now, as it is used without a check. The page owns the strip
    // as its child window.
    m_page.GetSizer()->Add(row, 0, wxEXPAND);
    // Only the latest usage call counts. If there was none, the strip starts with the empty usage
    // of a default info and an empty tip.
    if (m_usageKnown)
        m_strip->ShowUsage(m_info, m_files);
    else
        m_strip->ResetUsage(m_info, m_tip);
    m_strip->ShowNotice(m_notice);
    m_strip->EnableContents(m_enabled);
    // The page may have been laid out long before, so the new row gets its room only through this
    // call.
    m_page.Layout();
    return *m_strip;
}

void CPartitionStripPlace::ShowUsage(const Protocol::FileTransfer::SPartitionInfo& info, size_t files)
{
    m_usageKnown = true;
    m_info = info;
    m_files = files;
    if (m_strip != nullptr)
        m_strip->ShowUsage(info, files);
}

void CPartitionStripPlace::ResetUsage(const Protocol::FileTransfer::SPartitionInfo& info, const wxString& tip)
{
    m_usageKnown = false;
    m_info = info;
    m_tip = tip;
    if (m_strip != nullptr)
        m_strip->ResetUsage(info, tip);
}

bool CPartitionStripPlace::ShowNotice(const SPartitionState& state)
{
    m_notice = state;
    if (m_strip != nullptr)
        m_strip->ShowNotice(state);
    return m_strip != nullptr;
}

void CPartitionStripPlace::EnableContents(bool enable)
{
    m_enabled = enable;
    if (m_strip != nullptr)
        m_strip->EnableContents(enable);
}

} // namespace Orsk::FileManager::View
