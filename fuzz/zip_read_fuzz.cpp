// An archive, as hostile as it gets, through the zip reader: its directory, every entry's
// name checks and the data of every entry, stored or deflated, with its size and CRC checks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <wx/debug.h>
#include <wx/mstream.h>

#include "orsk/zip/entryname.h"
#include "orsk/zip/zipreader.h"

namespace {

// A failed toolkit assertion (a misuse of its streams) counts as a crash.
void AbortOnAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool handlerSet = (wxSetAssertHandler(AbortOnAssert), true);
    (void)handlerSet;
    wxMemoryInputStream input(data, size);
    Orsk::Zip::CZipReader reader(input);
    if (!reader.ReadDirectory())
        return 0;
    for (const Orsk::Zip::SZipEntry& entry : reader.GetEntries()) {
        wxString path;
        Orsk::Zip::SafeRelativePath(entry.name, path);
        entry.IsDir();
        entry.IsSymLink();
        entry.GetTimeMarker();
        std::uint64_t copied = 0;
        reader.CopyEntry(entry, [&](const char*, std::size_t block) {
            copied += block;
            return true;
        });
    }
    return 0;
}
