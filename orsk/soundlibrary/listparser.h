#pragma once

#include <cstdint>
#include <wx/arrstr.h>
#include <wx/string.h>

#include "orsk/soundlibrary/libraryrecords.h"

class wxXmlDocument;

namespace Orsk::SoundLibrary {

// A list larger than this is refused as malformed, unread.
constexpr std::int64_t kMaxListBytes = std::int64_t(64) * 1024 * 1024;

enum EListReadResult : int {
    LIST_PARSED = 0,       // got past the root check: data holds what the document gave
    LIST_MISSING = 1,      // no file: data untouched
    LIST_NOT_XML = 2,      // too large, unreadable, not well-formed or refused by the XML
                           // loader's limits: data untouched, one message saying why
    LIST_WRONG_ROOT = 3,   // the root is not "morvane": data untouched, one message
};

// Reads the sound-library list at path into data. Past the root check the libraries, the
// device entries and the date are replaced; the application's update record and the
// instrument updates change only where the document has them, so they keep the values of
// an earlier reading otherwise. Every fault appends its text (shown to the user under the
// caption "XML parsing error") to messages, in document order; a faulty part is skipped as
// the list format says and the rest is still read.
EListReadResult ReadListFile(const wxString& path, SListData& data, wxArrayString& messages);

// The same for a document already loaded: LIST_WRONG_ROOT or LIST_PARSED.
EListReadResult ReadListDocument(const wxXmlDocument& document, SListData& data,
                                 wxArrayString& messages);

// Loads path into document when it holds a list that may replace the cached one: within
// kMaxListBytes and the XML loader's limits, well-formed, root "morvane". Otherwise false,
// the document left empty.
bool LoadListDocument(const wxString& path, wxXmlDocument& document);

} // namespace Orsk::SoundLibrary
