/*
 * Turns a load result into the sentence shown for it. Results that stand for a broken limit are
 * formatted with the constant from the header, so a changed limit changes its message too;
 * XML_TOO_DEEP reads "nested deeper than 32 levels" now.
 */
#include "orsk/util/xml/xmlloadresult.h"

namespace Orsk::Util {

wxString GetXmlLoadResultText(EXmlLoadResult result)
{
    switch (result) {
    case XML_LOADED: return wxS("The document was loaded");
    case XML_MISSING: return wxS("The file does not exist");
    case XML_UNREADABLE: return wxS("The file cannot be read");
    case XML_TOO_LARGE: return wxS("The document is larger than the program reads");
    case XML_NOT_WELL_FORMED: return wxS("The document is not well-formed XML");
    case XML_TOO_DEEP:
        return wxString::Format(wxS("The document's elements are nested deeper than %d levels"),
                                kMaxXmlDepth);
    case XML_TOKEN_TOO_LONG:
        // kMaxXmlTokenBytes is a std::size_t, hence %zu where the int limits take %d; the message
        // gives 64 * 1024 as 65536 bytes.
        return wxString::Format(
            wxS("The document holds a name, value, text or comment longer than %zu bytes"),
            kMaxXmlTokenBytes);
    case XML_TOO_MANY_ATTRIBUTES:
        return wxString::Format(wxS("An element of the document has more than %d attributes"),
                                kMaxXmlAttributes);
    case XML_DOCUMENT_TYPE: return wxS("The document declares a document type, which is not accepted");
    case XML_TEXT_TOO_SCATTERED:
        return wxString::Format(
            wxS("The document holds a text of more than %d lines or references"),
            kMaxXmlTextPieces);
    }
    // Reached only by a value outside the enum, since the switch has no default.
    return wxS("Unknown XML load result");
}

} // namespace Orsk::Util
