/*
 * Decodes the raw bytes of a zip entry name and turns the name into a relative path with "/"
 * between its parts. DecodeEntryName gives the text that SafeRelativePath takes; each reports a
 * name it refuses by returning false.
 */
#include "orsk/zip/entryname.h"

#include <wx/tokenzr.h>

namespace Orsk::Zip {

namespace {

// The upper half of code page 437, the code page of zip names written without the UTF-8 flag.
constexpr wchar_t kCodePage437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0
};

wxString DecodeCodePage437(const std::string& raw)
{
    wxString name;
    // The unsigned type keeps bytes from 0x80 up positive, so the index runs from 0 to 127: byte
    // 0x81 takes entry 1, 0x00FC.
    for (unsigned char c : raw)
        name += c < 0x80 ? wxUniChar(c) : wxUniChar(kCodePage437High[c - 0x80]);
    return name;
}

bool DecodeUTF8(const std::string& raw, wxString& name)
{
    name = wxString::FromUTF8(raw.data(), raw.size());
    // FromUTF8 answers invalid bytes with an empty string, so an empty result means failure unless
    // the input was empty too.
    return !name.empty() || raw.empty();
}

bool IsDrivePrefix(const wxString& name)
{
    if (name.length() < 2 || name[1] != ':')
        return false;
    const wxUniChar letter = name[0];
    return (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z');
}

} // namespace

bool DecodeEntryName(const std::string& raw, bool utf8Flag, wxString& name)
{
    // UTF-8 is tried even without the flag. A lone byte 0x81 is not valid UTF-8: with the flag the
    // name is refused, without it the code page is used.
    if (DecodeUTF8(raw, name))
        return true;
    if (utf8Flag)
        return false;
    name = DecodeCodePage437(raw);
    return true;
}

bool SafeRelativePath(const wxString& name, wxString& path)
{
    // The path is built part by part, so it counts only when true is returned: "a/../b" fails with
    // "a" already in it.
    path.clear();
    if (name.empty() || name[0] == '/' || name[0] == '\\' || IsDrivePrefix(name)
        || name.find(wxUniChar(0)) != wxString::npos)
        return false;
    // This mode skips empty parts, so "a//b\" gives "a/b".
    wxStringTokenizer parts(name, "/\\", wxTOKEN_STRTOK);
    while (parts.HasMoreTokens()) {
        const wxString part = parts.GetNextToken();
        // Whole parts are compared, so a name such as "a..b" passes.
        if (part == "..")
            return false;
        if (part == ".")
            continue;
        if (!path.empty())
            path += '/';
        path += part;
    }
    // The path can be empty here: "./" has no part to keep.
    return true;
}

} // namespace Orsk::Zip
