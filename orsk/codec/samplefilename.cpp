#include "orsk/codec/internal/samplefilename.h"

#include <wx/filename.h>

namespace Orsk::Codec {

namespace {

bool IsDigit(wxUniChar ch)
{
    return ch >= '0' && ch <= '9';
}

int DigitValue(wxUniChar ch)
{
    return static_cast<int>(ch.GetValue() - '0');
}

void CutTo(wxString& text, size_t length)
{
    text.Truncate(length);
    text.Trim(true);
}

// A version at the end of a name: "Keys 2.5" (major 2, minor 50) or "Keys 2.25" (2, 25).
// The text holds at least two characters.
void TakeDottedVersion(wxString& text, SSampleFileName& out)
{
    const size_t n = text.length();
    const wxUniChar b = n < 3 ? wxUniChar(' ') : text[n - 3];
    const wxUniChar c = text[n - 2];
    const wxUniChar d = text[n - 1];
    if (c == '.') {
        if (IsDigit(b)) {
            out.major = DigitValue(b);
        }
        if (IsDigit(d)) {
            out.minor = 10 * DigitValue(d);
            CutTo(text, n - 3);
        }
    } else if (n >= 4 && b == '.') {
        if (IsDigit(text[n - 4])) {
            out.major = DigitValue(text[n - 4]);
        }
        if (IsDigit(c) && IsDigit(d)) {
            out.minor = 10 * DigitValue(c) + DigitValue(d);
        }
        CutTo(text, n - 4);
    }
}

// The last of three names may also end in "v2" (version 1.2). The text holds at least two
// characters.
void TakeThreeNameVersion(wxString& text, SSampleFileName& out)
{
    const size_t n = text.length();
    const wxUniChar v = text[n - 2];
    if (v != 'v' && v != 'V') {
        TakeDottedVersion(text, out);
        return;
    }
    out.major = 1;
    if (IsDigit(text[n - 1])) {
        out.minor = 10 * DigitValue(text[n - 1]);
        CutTo(text, n - 2);
    }
}

} // namespace

wxString StripSampleExtension(const wxString& text)
{
    wxString result = text;
    const wxFileName path(text);
    const wxString extension = path.GetExt();
    if (path.HasExt() && (extension == "usmp" || extension == "usmp3" || extension == "usmp4")) {
        result = path.GetName();
    }

    const size_t n = result.length();
    if (n > 2 && result.Freq('_') == 1 && result[n - 3] == '_' && result[n - 2] == 'v' &&
        IsDigit(result[n - 1])) {
        result = result.substr(0, n - 3) + "_ _" + result.substr(n - 2);
    }
    return result;
}

bool ParseSampleFileName(const wxString& text, SSampleFileName& out)
{
    const wxString stripped = StripSampleExtension(text);
    const int underscores = stripped.Freq('_');
    const size_t first = stripped.find('_');

    if (underscores == 2) {
        const size_t second = stripped.find('_', first + 1);
        out.name1 = stripped.substr(0, first);
        out.name2 = stripped.substr(first + 1, second - first - 1);
        out.name3 = stripped.substr(second + 1);
        out.name3.Trim(true);
        if (out.name3.length() > 1) {
            TakeThreeNameVersion(out.name3, out);
        }
    } else if (underscores == 1) {
        out.name1 = stripped.substr(0, first);
        out.name3 = stripped.substr(first + 1);
        if (out.name3.length() > 2) {
            TakeDottedVersion(out.name3, out);
        }
    } else {
        out.name1 = text;
    }
    return true;
}

} // namespace Orsk::Codec
