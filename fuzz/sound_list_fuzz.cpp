// A sound-library list, as hostile as it gets, through the list parser: every element it
// walks, every attribute it reads as a number, and the catalogue it builds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <wx/debug.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "orsk/soundlibrary/listparser.h"

namespace {

// A failed toolkit assertion counts as a crash.
void AbortOnAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool handlerSet = (wxSetAssertHandler(AbortOnAssert), true);
    (void)handlerSet;
    wxLogNull quiet;
    wxMemoryInputStream input(data, size);
    wxXmlDocument document;
    if (!document.Load(input) || !document.GetRoot())
        return 0;
    Orsk::SoundLibrary::SListData list;
    wxArrayString messages;
    Orsk::SoundLibrary::ReadListDocument(document, list, messages);
    return 0;
}
