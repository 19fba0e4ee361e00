#include "orsk/util/xml/xmlloader.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <expat.h>
#include <memory>
#include <string>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/strconv.h>
#include <wx/xml/xml.h>

namespace Orsk::Util {

namespace {

// The streaming scan that runs before the toolkit builds its tree. It sees the same events
// the toolkit's parser does (the same library parses both), and cuts text runs where the
// toolkit starts a new text node.
class CScan {
public:
    CScan() : m_parser(XML_ParserCreate(nullptr)) {}
    ~CScan() { XML_ParserFree(m_parser); }
    CScan(const CScan&) = delete;
    CScan& operator=(const CScan&) = delete;

    // XML_LOADED when the document passes.
    EXmlLoadResult Run(std::string_view bytes)
    {
        if (!m_parser)
            return Stop(XML_UNREADABLE);
        XML_SetUserData(m_parser, this);
        XML_SetElementHandler(m_parser, StartElement, EndElement);
        XML_SetCharacterDataHandler(m_parser, Text);
        XML_SetCommentHandler(m_parser, Comment);
        XML_SetProcessingInstructionHandler(m_parser, Instruction);
        XML_SetCdataSectionHandler(m_parser, StartCdata, EndCdata);
        XML_SetStartDoctypeDeclHandler(m_parser, DocumentType);
        XML_SetUnknownEncodingHandler(m_parser, UnknownEncoding, nullptr);
        // In one piece: given in pieces, the parser scans a long token again from its start
        // with every piece, which takes time square in the token's length.
        const char* data = bytes.empty() ? "" : bytes.data();
        if (XML_Parse(m_parser, data, int(bytes.size()), XML_TRUE) == XML_STATUS_ERROR
            && m_result == XML_LOADED) {
            m_line = XML_GetCurrentLineNumber(m_parser);
            m_detail = wxString::FromUTF8(XML_ErrorString(XML_GetErrorCode(m_parser)));
            m_result = XML_NOT_WELL_FORMED;
        }
        return m_result;
    }

    unsigned long Line() const { return m_line; }
    const wxString& Detail() const { return m_detail; }

private:
    static CScan& Of(void* user) { return *static_cast<CScan*>(user); }

    EXmlLoadResult Stop(EXmlLoadResult result)
    {
        if (m_result == XML_LOADED) {
            m_result = result;
            if (m_parser) {
                m_line = XML_GetCurrentLineNumber(m_parser);
                XML_StopParser(m_parser, XML_FALSE);
            }
        }
        return m_result;
    }

    void CheckToken(const char* text)
    {
        if (std::strlen(text) > kMaxXmlTokenBytes)
            Stop(XML_TOKEN_TOO_LONG);
    }

    static void StartElement(void* user, const XML_Char* name, const XML_Char** attributes)
    {
        CScan& scan = Of(user);
        scan.EndText();
        if (++scan.m_depth > kMaxXmlDepth) {
            scan.Stop(XML_TOO_DEEP);
            return;
        }
        scan.CheckToken(name);
        int count = 0;
        for (const XML_Char** attribute = attributes; *attribute; attribute += 2) {
            if (++count > kMaxXmlAttributes) {
                scan.Stop(XML_TOO_MANY_ATTRIBUTES);
                return;
            }
            scan.CheckToken(attribute[0]);
            scan.CheckToken(attribute[1]);
        }
    }

    static void EndElement(void* user, const XML_Char*)
    {
        CScan& scan = Of(user);
        --scan.m_depth;
        scan.EndText();
    }

    // The toolkit drops pieces of white space until a text node is open (always open inside
    // a CDATA section); every later piece of the text is appended to that node.
    static void Text(void* user, const XML_Char* text, int length)
    {
        CScan& scan = Of(user);
        scan.m_textRun += std::size_t(length);
        if (scan.m_textRun > kMaxXmlTokenBytes) {
            scan.Stop(XML_TOKEN_TOO_LONG);
        } else if (scan.m_textOpen) {
            if (++scan.m_textPieces > kMaxXmlTextPieces)
                scan.Stop(XML_TEXT_TOO_SCATTERED);
        } else {
            scan.m_textOpen = scan.m_inCdata || !IsWhiteOnly(std::string_view(text, std::size_t(length)));
            scan.m_textPieces = scan.m_textOpen ? 1 : 0;
        }
    }

    static bool IsWhiteOnly(std::string_view text)
    {
        return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
    }

    // Whatever the toolkit makes a node of ends the text before it.
    void EndText()
    {
        m_textRun = 0;
        m_textOpen = false;
        m_textPieces = 0;
    }

    static void Comment(void* user, const XML_Char* text)
    {
        CScan& scan = Of(user);
        scan.EndText();
        scan.CheckToken(text);
    }

    static void Instruction(void* user, const XML_Char* target, const XML_Char* data)
    {
        CScan& scan = Of(user);
        scan.EndText();
        scan.CheckToken(target);
        scan.CheckToken(data);
    }

    static void StartCdata(void* user)
    {
        CScan& scan = Of(user);
        scan.EndText();
        scan.m_inCdata = true;
    }

    static void EndCdata(void* user)
    {
        CScan& scan = Of(user);
        scan.EndText();
        scan.m_inCdata = false;
    }

    // Entities are only defined in a document type; refusing it leaves nothing to expand.
    static void DocumentType(void* user, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        Of(user).Stop(XML_DOCUMENT_TYPE);
    }

    // The one-byte encodings the toolkit's own parse takes, read the way it reads them.
    static int UnknownEncoding(void*, const XML_Char* name, XML_Encoding* info)
    {
        wxCSConv conversion(wxString::FromUTF8(name));
        if (!conversion.IsOk())
            return XML_STATUS_ERROR;
        info->map[0] = 0;
        for (int byte = 1; byte < 256; ++byte) {
            const char narrow[2] = {char(byte), '\0'};
            wchar_t wide[4] = {};
            info->map[byte] =
                conversion.MB2WC(wide, narrow, 4) == wxCONV_FAILED ? -1 : int(wide[0]);
        }
        info->data = nullptr;
        info->convert = nullptr;
        info->release = nullptr;
        return XML_STATUS_OK;
    }

    XML_Parser m_parser;
    EXmlLoadResult m_result = XML_LOADED;
    int m_depth = 0;
    std::size_t m_textRun = 0;   // bytes of the text since the last node
    bool m_textOpen = false;     // the toolkit has a text node for it
    int m_textPieces = 0;        // pieces of that node
    bool m_inCdata = false;
    unsigned long m_line = 0;
    wxString m_detail;
};

struct SFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The file's bytes, at most limit + 1 of them (one more tells that it is too large).
bool ReadAtMost(const wxString& path, std::uint64_t limit, std::string& bytes)
{
    std::unique_ptr<std::FILE, SFileCloser> file(std::fopen(path.fn_str(), "rb"));
    if (!file)
        return false;
    char block[65536];
    for (;;) {
        const size_t read = std::fread(block, 1, sizeof(block), file.get());
        bytes.append(block, read);
        if (read < sizeof(block) || bytes.size() > limit)
            break;
    }
    return !std::ferror(file.get());
}

} // namespace

CXmlLoader::CXmlLoader(std::uint64_t maxBytes) : m_maxBytes(maxBytes) {}

EXmlLoadResult CXmlLoader::Refuse(EXmlLoadResult result, const wxString& detail,
                                  unsigned long line)
{
    m_result = result;
    m_error = GetXmlLoadResultText(result);
    if (!detail.empty())
        m_error += wxS(": ") + detail;
    if (line > 0)
        m_error += wxString::Format(wxS(" (line %lu)"), line);
    m_error += wxS(".");
    return result;
}

EXmlLoadResult CXmlLoader::RefuseTooLarge()
{
    return Refuse(XML_TOO_LARGE,
                  wxString::Format(wxS("more than %llu bytes"), static_cast<unsigned long long>(m_maxBytes)),
                  0);
}

void CXmlLoader::Empty(wxXmlDocument& document) { document = wxXmlDocument(); }

EXmlLoadResult CXmlLoader::Load(const wxString& path, wxXmlDocument& document)
{
    Empty(document);
    if (!wxFileExists(path))
        return Refuse(XML_MISSING, wxString(), 0);
    // A file already too large is refused unread.
    if (const wxULongLong size = wxFileName::GetSize(path);
        size != wxInvalidSize && size.GetValue() > m_maxBytes)
        return RefuseTooLarge();
    std::string bytes;
    if (!ReadAtMost(path, m_maxBytes, bytes))
        return Refuse(XML_UNREADABLE, wxString(), 0);
    return LoadBytes(bytes, document);
}

EXmlLoadResult CXmlLoader::LoadBytes(std::string_view bytes, wxXmlDocument& document)
{
    Empty(document);
    // The parser counts in int.
    if (bytes.size() > m_maxBytes || bytes.size() > std::size_t(INT_MAX))
        return RefuseTooLarge();
    CScan scan;
    if (const EXmlLoadResult scanned = scan.Run(bytes); scanned != XML_LOADED)
        return Refuse(scanned, scan.Detail(), scan.Line());

    wxMemoryInputStream input(bytes.data(), bytes.size());
    wxLogNull quiet;
    if (!document.Load(input) || !document.GetRoot()) {
        Empty(document);
        return Refuse(XML_NOT_WELL_FORMED, wxString(), 0);
    }
    m_result = XML_LOADED;
    m_error.clear();
    return m_result;
}

} // namespace Orsk::Util
