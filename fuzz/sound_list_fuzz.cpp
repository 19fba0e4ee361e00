// A sound-library list, as hostile as it gets, through the list reader: the document's
// loading, every element it walks, every attribute it reads as a number, and the catalogue
// it builds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/arrstr.h>

#include "fuzz/abortonassert.h"
#include "fuzz/containerfile.h"
#include "orsk/soundlibrary/listparser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AbortOnToolkitAssert();
    const std::string path = WriteFuzzFile("xml", std::vector<uint8_t>(data, data + size));
    Orsk::SoundLibrary::SListData list;
    wxArrayString messages;
    Orsk::SoundLibrary::ReadListFile(wxString::FromUTF8(path), list, messages);
    return 0;
}
