#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "orsk/usb/usbdevicedriver.h"

namespace Orsk::USB {

// The device paths the USB manager currently knows, in the order it first saw them.
// Paths are compared exactly: same characters, case-sensitive. Indexes run from 0 to
// GetCount()-1.
class CUSBDeviceDriverList {
public:
    // Appends an entry with an empty GUID; its index.
    std::size_t Add(const wxString& path);
    std::size_t GetCount() const { return m_entries.size(); }
    const wxString& Get(std::size_t index) const;
    const SGuid& GetGuid(std::size_t index) const;
    void SetGuid(std::size_t index, const SGuid& guid);
    // The index of the first entry with this path; none when there is no such entry.
    std::optional<std::size_t> IndexOf(const wxString& path) const;
    bool Contains(const wxString& path) const { return IndexOf(path).has_value(); }
    // Deletes the first entry with this path; nothing when there is none.
    void Remove(const wxString& path);

private:
    std::vector<SUSBDeviceDriver> m_entries;
};

} // namespace Orsk::USB
