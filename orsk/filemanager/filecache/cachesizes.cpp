/*
 * Changes each name's size and the running total together, so the total stays the sum of the
 * entries.
 */
#include "orsk/filemanager/filecache/cachesizes.h"

namespace Orsk::FileManager {

void CCacheSizes::Clear()
{
    m_sizes.clear();
    m_totalBytes = 0;
}

void CCacheSizes::Set(const wxString& name, int64_t bytes)
{
    // Takes off the old size first: replacing 5 bytes with 8 adds 3.
    Forget(name);
    m_sizes[name] = bytes;
    m_totalBytes += bytes;
}

void CCacheSizes::Forget(const wxString& name)
{
    auto size = m_sizes.find(name);
    if (size == m_sizes.end())
        return;
    m_totalBytes -= size->second;
    m_sizes.erase(size);
}

uint32_t CCacheSizes::GetTotalMB() const
{
    return static_cast<uint32_t>(m_totalBytes / (int64_t{1} << 20));
}

} // namespace Orsk::FileManager
