#include "orsk/codec/internal/samplefilename.h"

#include <algorithm>

#include "orsk/codec/internal/utf8text.h"

namespace Orsk::Codec {

namespace {

// The parse works on characters, not on UTF-8's bytes, so that a cut never splits one.
using TText = std::u32string;

bool IsDigit(char32_t ch)
{
    return ch >= '0' && ch <= '9';
}

int DigitValue(char32_t ch)
{
    return static_cast<int>(ch - '0');
}

void TrimRight(TText& text)
{
    const size_t last = text.find_last_not_of(U" \t\r\n\v\f");
    text.erase(last == TText::npos ? 0 : last + 1);
}

void CutTo(TText& text, size_t length)
{
    text.resize(std::min(length, text.size()));
    TrimRight(text);
}

// A version at the end of a name: "Keys 2.5" (major 2, minor 50) or "Keys 2.25" (2, 25).
// The text holds at least two characters.
void TakeDottedVersion(TText& text, SSampleFileName& out)
{
    const size_t n = text.length();
    const char32_t b = n < 3 ? U' ' : text[n - 3];
    const char32_t c = text[n - 2];
    const char32_t d = text[n - 1];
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
void TakeThreeNameVersion(TText& text, SSampleFileName& out)
{
    const size_t n = text.length();
    const char32_t v = text[n - 2];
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

// The path's last part without the extension when it has one of the sample file's: the
// extension is what follows the last dot, unless that dot starts the name.
TText WithoutSampleExtension(const TText& path)
{
    const size_t slash = path.find_last_of(U'/');
    const size_t start = slash == TText::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of(U'.');
    if (dot == TText::npos || dot <= start)
        return path;
    const TText extension = path.substr(dot + 1);
    if (extension == U"usmp" || extension == U"usmp3" || extension == U"usmp4")
        return path.substr(start, dot - start);
    return path;
}

TText StripExtension(const TText& text)
{
    TText result = WithoutSampleExtension(text);
    const size_t n = result.length();
    if (n > 2 && std::count(result.begin(), result.end(), U'_') == 1 && result[n - 3] == '_' &&
        result[n - 2] == 'v' && IsDigit(result[n - 1])) {
        result = result.substr(0, n - 3) + U"_ _" + result.substr(n - 2);
    }
    return result;
}

} // namespace

std::string StripSampleExtension(const std::string& text)
{
    return EncodeUtf8(StripExtension(DecodeUtf8(text)));
}

bool ParseSampleFileName(const std::string& text, SSampleFileName& out)
{
    const TText stripped = StripExtension(DecodeUtf8(text));
    const auto underscores = std::count(stripped.begin(), stripped.end(), U'_');
    const size_t first = stripped.find('_');

    if (underscores == 2) {
        const size_t second = stripped.find('_', first + 1);
        out.name1 = EncodeUtf8(stripped.substr(0, first));
        out.name2 = EncodeUtf8(stripped.substr(first + 1, second - first - 1));
        TText name3 = stripped.substr(second + 1);
        TrimRight(name3);
        if (name3.length() > 1) {
            TakeThreeNameVersion(name3, out);
        }
        out.name3 = EncodeUtf8(name3);
    } else if (underscores == 1) {
        out.name1 = EncodeUtf8(stripped.substr(0, first));
        TText name3 = stripped.substr(first + 1);
        if (name3.length() > 2) {
            TakeDottedVersion(name3, out);
        }
        out.name3 = EncodeUtf8(name3);
    } else {
        out.name1 = text;
    }
    return true;
}

} // namespace Orsk::Codec
