#include "orsk/soundlibrary/filenamefromurl.h"

#include <cctype>
#include <string>
#include <string_view>

namespace Orsk::SoundLibrary {

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A letter beyond Unicode (from a list's bytes no UTF-8 makes) has no UTF-8 to be written in.
bool HasUtf8(const wxString& name)
{
    for (const wxUniChar letter : name)
        if (letter.GetValue() > 0x10FFFF || (letter.GetValue() >= 0xD800 && letter.GetValue() <= 0xDFFF))
            return false;
    return true;
}

// A list may give an address escaped ("Warm%20Strings.usmp3") or not; the file's name is the
// same either way, and it is by that name that programs and the instrument know the sound.
// A "%" that starts no escape, or escapes that make no UTF-8 text, stay as they are.
wxString Unescaped(const wxString& name)
{
    if (name.Find('%') == wxNOT_FOUND)
        return name;
    if (!HasUtf8(name))
        return name;
    const std::string bytes = name.utf8_string();
    std::string decoded;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const int high = bytes[i] == '%' && i + 2 < bytes.size() ? HexValue(bytes[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(bytes[i + 2]) : -1;
        const int byte = low < 0 ? -1 : high * 16 + low;
        // A separator or a control character would make the name reach another folder or
        // no file at all: those stay escaped.
        if (byte < 0x20 || byte == '/' || byte == '\\') {
            decoded += bytes[i];
            continue;
        }
        decoded += static_cast<char>(byte);
        i += 2;
    }
    const wxString text = wxString::FromUTF8(decoded.data(), decoded.size());
    return text.empty() ? name : text;
}

} // namespace

wxString FileNameFromUrl(const wxString& url)
{
    wxString name = url.AfterLast('/');
    if (name.empty() && url.Find('/') != wxNOT_FOUND)
        name = url.BeforeLast('/').AfterLast('/');
    name = Unescaped(name);
    if (name.EndsWith(wxS("upno")))
        name.Replace(wxS("_"), wxS(" "));
    return name;
}

wxString FolderFromUrl(const wxString& url)
{
    const int scheme = url.Find(wxS("://"));
    const wxString rest = scheme == wxNOT_FOUND ? wxString() : url.Mid(size_t(scheme) + 3);
    const int slash = rest.Find('/');
    if (slash == wxNOT_FOUND)
        return wxString();
    wxString path = rest.Mid(size_t(slash));
    // The address of a folder names it by its last component, as FileNameFromUrl does.
    if (path.length() > 1 && path.EndsWith(wxS("/")))
        path.RemoveLast();
    return Unescaped(path.BeforeLast('/') + wxS("/"));
}

bool IsSafeDownloadName(const wxString& name)
{
    constexpr size_t kMaxNameBytes = 255;
    if (name.empty() || name == wxS(".") || name == wxS("..") || !HasUtf8(name)
        || name.utf8_string().size() > kMaxNameBytes)
        return false;
    for (const wxUniChar c : name) {
        const wxUint32 code = c.GetValue();
        if (code < 0x20 || (code >= 0x7f && code < 0xa0) || c == '/')
            return false;
    }
    return true;
}

bool IsSafeDownloadUrl(const wxString& url)
{
    return IsSafeDownloadName(FileNameFromUrl(url));
}

wxString RequestUrl(const wxString& url)
{
    const std::string bytes = url.utf8_string();
    // The scheme and the host stay as written; only the path is a sound's folder and name.
    const size_t authority = bytes.find("://");
    const size_t pathStart = authority == std::string::npos ? 0 : bytes.find('/', authority + 3);
    if (pathStart == std::string::npos)
        return url;
    const auto plain = [](unsigned char c) {
        return std::isalnum(c) || std::string_view("-._~!$&'()*+,;=:@/").find(char(c)) != std::string_view::npos;
    };
    std::string request = bytes.substr(0, pathStart);
    for (size_t i = pathStart; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        const bool escape = c == '%' && i + 2 < bytes.size() && HexValue(bytes[i + 1]) >= 0 && HexValue(bytes[i + 2]) >= 0;
        if (escape || (c < 0x80 && plain(c))) {
            request += char(c);
            continue;
        }
        static const char kHex[] = "0123456789ABCDEF";
        request += '%';
        request += kHex[c >> 4];
        request += kHex[c & 0xf];
    }
    return wxString::FromUTF8(request.data(), request.size());
}

wxString StripLibraryExtension(const wxString& name)
{
    const int dot = name.Find('.', true);
    return dot >= 2 ? name.Left(dot) : name;
}

} // namespace Orsk::SoundLibrary
