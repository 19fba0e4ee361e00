#pragma once

#include <cstdint>
#include <wx/string.h>

namespace Orsk::SoundLibrary::View {

// What the library, the cache and the pending transfers say about an item's selected file.
struct SRowFacts {
    bool cached = false;
    bool onInstrument = false;
    bool newerThanInstrument = false;
    bool queued = false;
    bool downloading = false;
    std::int64_t received = 0;    // bytes of the running download
    std::int64_t size = -1;       // bytes of the file; below 1 when unknown
    bool downloadDone = false;
    bool downloadFailed = false;
};

// How a row shows those facts.
struct SRowLook {
    wxString status;
    wxString version;
    bool bold = false;            // downloading or queued
    bool failed = false;          // drawn on the warning background
    bool cacheMark = false;
    bool instrumentMark = false;
};

SRowLook LookOfRow(const SRowFacts& facts, const wxString& version);

} // namespace Orsk::SoundLibrary::View
