/*
 * Keeps known device paths with their interface GUIDs in one vector, in order of arrival. Lookup
 * by path is a linear search, and access by index is checked only by an assertion.
 */
#include "orsk/usb/usbdevicedriverlist.h"

#include <algorithm>

#include <wx/debug.h>

namespace Orsk::USB {

std::size_t CUSBDeviceDriverList::Add(const wxString& path)
{
    m_entries.push_back({path, {}});
    return m_entries.size() - 1;
}

const wxString& CUSBDeviceDriverList::Get(std::size_t index) const
{
    wxASSERT(index < m_entries.size());
    // The reference points into the vector, so a later Add or Remove can invalidate it; copy the
    // path to keep it longer.
    return m_entries[index].m_path;
}

const SGuid& CUSBDeviceDriverList::GetGuid(std::size_t index) const
{
    wxASSERT(index < m_entries.size());
    return m_entries[index].m_guid;
}

void CUSBDeviceDriverList::SetGuid(std::size_t index, const SGuid& guid)
{
    wxASSERT(index < m_entries.size());
    m_entries[index].m_guid = guid;
}

std::optional<std::size_t> CUSBDeviceDriverList::IndexOf(const wxString& path) const
{
    auto found = std::find_if(m_entries.begin(), m_entries.end(),
                              [&](const SUSBDeviceDriver& entry) { return entry.m_path == path; });
    if (found == m_entries.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - m_entries.begin());
}

void CUSBDeviceDriverList::Remove(const wxString& path)
{
    // Erasing moves later entries down by one: after removing index 1 of 3, the old index 2 is 1.
    if (auto index = IndexOf(path))
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(*index));
}

} // namespace Orsk::USB
