#pragma once

#include <cstddef>
#include <cstdint>

#include <wx/string.h>

namespace Orsk::Util {

// The bounds every document is held to (CXmlLoader); a refusal names the one it broke.

// No document of the program nests more than a handful of elements; the toolkit frees its
// tree recursively, so depth is what a hostile document would use to crash it.
inline constexpr int kMaxXmlDepth = 32;
// The longest element or attribute name, attribute value, run of text, comment or
// processing instruction taken, in bytes. The toolkit's parse and the readers above it grow
// faster than linearly in the length of one token.
inline constexpr std::size_t kMaxXmlTokenBytes = 64 * 1024;
// The toolkit copies a whole text node again for every further piece of its text (each line
// end and each reference starts one), so the pieces of one text are bounded too: a text in
// more pieces takes time square in its length.
inline constexpr int kMaxXmlTextPieces = 16;
// The toolkit appends every attribute by walking the element's list of them.
inline constexpr int kMaxXmlAttributes = 1024;
// The largest document read unless a reader names its own bound.
inline constexpr std::uint64_t kMaxXmlDocumentBytes = std::uint64_t(64) * 1024 * 1024;

// Why an XML document was or was not loaded (CXmlLoader).
enum EXmlLoadResult : int {
    XML_LOADED = 0,
    XML_MISSING = 1,              // no such file
    XML_UNREADABLE = 2,           // the file cannot be opened or read
    XML_TOO_LARGE = 3,            // more bytes than the reader takes
    XML_NOT_WELL_FORMED = 4,
    XML_TOO_DEEP = 5,             // elements nested deeper than kMaxXmlDepth
    XML_TOKEN_TOO_LONG = 6,       // a name, value, text run or comment over kMaxXmlTokenBytes
    XML_TOO_MANY_ATTRIBUTES = 7,  // an element with more than kMaxXmlAttributes
    XML_DOCUMENT_TYPE = 8,        // a document type declaration (and so entity definitions)
    XML_TEXT_TOO_SCATTERED = 9,   // a text in more pieces than kMaxXmlTextPieces
};

// The text of a result, with the limit it names; "Unknown XML load result" outside the enum.
wxString GetXmlLoadResultText(EXmlLoadResult result);

} // namespace Orsk::Util
