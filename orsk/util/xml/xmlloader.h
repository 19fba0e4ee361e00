#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <wx/string.h>

#include "orsk/util/xml/xmlloadresult.h"

class wxXmlDocument;

namespace Orsk::Util {

// Loads XML documents that may come from anywhere (the network, an archive, a file another
// program or a damaged disk left behind). The whole document is read once into memory and
// scanned by a streaming parser before the toolkit builds its tree: a document nested
// deeper than kMaxXmlDepth, with a token longer than kMaxXmlTokenBytes, with a text in more
// than kMaxXmlTextPieces pieces, with more than kMaxXmlAttributes on an element or with a
// document type declaration is refused like a
// document that is not well-formed, and no tree is built for it. The scan and the build
// both take time linear in the document's size. The toolkit's log stays quiet: the result
// and GetError say what was wrong.
class CXmlLoader {
public:
    explicit CXmlLoader(std::uint64_t maxBytes = kMaxXmlDocumentBytes);

    // Replaces document with the file's; on any result but XML_LOADED the document is left
    // empty (no root).
    EXmlLoadResult Load(const wxString& path, wxXmlDocument& document);
    // The same for a document already in memory.
    EXmlLoadResult LoadBytes(std::string_view bytes, wxXmlDocument& document);

    // Leaves document empty, its old tree freed: the toolkit's SetRoot(nullptr) only unlinks
    // the old root and loses it.
    static void Empty(wxXmlDocument& document);

    EXmlLoadResult GetResult() const { return m_result; }
    // What was wrong with the last document, as a sentence for the user or the log, with the
    // line where the scan stopped when it stopped inside the document; empty after a load.
    const wxString& GetError() const { return m_error; }

private:
    EXmlLoadResult Refuse(EXmlLoadResult result, const wxString& detail, unsigned long line);
    EXmlLoadResult RefuseTooLarge();

    std::uint64_t m_maxBytes;
    EXmlLoadResult m_result = XML_LOADED;
    wxString m_error;
};

} // namespace Orsk::Util
