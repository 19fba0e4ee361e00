// Any bytes as the file cache's index through its reader. Every name it takes must be one
// the cache may use; an index that loads is written back and must load to the same entries
// with the same times, or a restart would forget or reorder cached files.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <wx/init.h>

#include "fuzz/abortonassert.h"
#include "fuzz/containerfile.h"
#include "orsk/filemanager/filecache/cachefilename.h"
#include "orsk/filemanager/filecache/filecacheindex.h"
#include "orsk/filemanager/filecache/filecacheresult.h"

namespace {

using Orsk::FileManager::CFileCacheIndex;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Times are written in local time; a zone without summer time gives every second one
    // spelling, so that the comparison below is exact.
    static const bool utc = (setenv("TZ", "UTC", 1), tzset(), true);
    (void)utc;
    static wxInitializer toolkit;
    AbortOnToolkitAssert();
    const wxString path = wxString::FromUTF8(WriteFuzzFile("xml", std::vector<uint8_t>(data, data + size)));
    CFileCacheIndex read(path);
    if (read.Load() != Orsk::FileManager::INDEX_OK)
        return 0;
    Check(read.GetCount() <= CFileCacheIndex::kEntryLimit + 1);

    // The index hands out its names only one at a time, oldest first.
    std::vector<wxString> names;
    for (CFileCacheIndex copy = read; copy.GetCount() > 0;) {
        const wxString name = copy.GetOldest();
        Check(name.length() <= CFileCacheIndex::kMaxNameLength && Orsk::FileManager::IsSafeCacheName(name));
        names.push_back(name);
        copy.RemoveEntry(name);
    }
    Check(read.Save() == Orsk::FileManager::INDEX_OK);

    CFileCacheIndex again(path);
    Check(again.Load() == Orsk::FileManager::INDEX_OK && again.GetCount() == read.GetCount());
    for (const wxString& name : names)
        Check(again.GetTime(name) == read.GetTime(name));
    return 0;
}
