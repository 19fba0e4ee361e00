#pragma once

#include <wx/string.h>

namespace Orsk::Util {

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
