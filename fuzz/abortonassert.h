#pragma once

// Shared by the fuzz targets that run toolkit code; header-only like containerfile.h.
#include <cstdlib>

#include <wx/debug.h>

// Makes a failed toolkit assertion a crash, so that the fuzzer reports the input. Any
// number of calls install the handler once.
inline void AbortOnToolkitAssert()
{
    static const bool installed = [] {
        wxSetAssertHandler([](const wxString&, int, const wxString&, const wxString&, const wxString&) {
            std::abort();
        });
        return true;
    }();
    (void)installed;
}
