/*
 * Splits a sound file's name from its right end: Parse takes off the extension, ParseVersion the
 * "major.minor" before it, then a size word goes and the rest is the base. "pack/Grand Piano XL
 * 5.3.abc" gives extension "abc", version "5.3", size "xl" and base "Grand Piano". Positions are
 * inclusive, so -1 means nothing is left.
 */
#include "orsk/soundlibrary/soundfilename.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace Orsk::SoundLibrary {

namespace {

bool IsDigit(wxUniChar c) { return c >= '0' && c <= '9'; }

// A run of digits as a signed 32-bit number; false when it does not fit.
bool ReadNumber(const wxString& digits, int& value)
{
    errno = 0;
    const long long read = std::strtoll(digits.utf8_str().data(), nullptr, 10);
    if (errno == ERANGE || read > INT_MAX)
        return false;
    value = int(read);
    return true;
}

int SkipBlanksLeft(const wxString& name, int position)
{
    while (position >= 0 && name[position] == ' ')
        --position;
    return position;
}

bool IsSizeTag(const wxString& word)
{
    return word == wxS("sml") || word == wxS("med") || word == wxS("lrg") || word == wxS("xl")
        || word == wxS("xxl");
}

} // namespace

void SSoundFileName::ParseVersion(const wxString& name, int versionEnd, int& baseEnd)
{
    // Scans leftwards over the minor digits, the dot and the major digits. Each early return
    // leaves the fields and baseEnd untouched, so in "Piano 5" the 5 stays part of the base.
    int i = versionEnd;
    while (i >= 0 && IsDigit(name[i]))
        --i;
    const int minorStart = i + 1;
    if (minorStart > versionEnd || i < 0 || name[i] != '.')
        return;
    int k = i - 1;
    while (k >= 0 && IsDigit(name[k]))
        --k;
    const int majorStart = k + 1;
    // At least one character must stand before the major digits.
    if (majorStart > i - 1 || majorStart == 0)
        return;
    int major = 0;
    int minor = 0;
    if (!ReadNumber(name.Mid(majorStart, i - majorStart), major)
        || !ReadNumber(name.Mid(minorStart, versionEnd - minorStart + 1), minor))
        return;
    m_major = major;
    m_minor = minor;
    m_version = name.Mid(majorStart, versionEnd - majorStart + 1);
    baseEnd = majorStart - 1;
}

void SSoundFileName::Parse(const wxString& name, bool splitExtension)
{
    *this = SSoundFileName();
    const int length = int(name.length());
    int versionEnd = length - 1;
    int baseEnd = length - 1;
    if (splitExtension) {
        const int dot = name.Find('.', true);
        if (dot != wxNOT_FOUND) {
            m_extension = name.Mid(dot + 1);
            versionEnd = dot - 1;
        } else {
            // A name without a dot cannot hold "major.minor", so -1 skips the version search.
            versionEnd = -1;
        }
    }
    if (versionEnd >= 0)
        ParseVersion(name, versionEnd, baseEnd);
    baseEnd = SkipBlanksLeft(name, baseEnd);
    if (baseEnd >= 0) {
        // A blank must stand before the size word, so a name that is just "XL" keeps it as its
        // base.
        const int blank = name.Left(baseEnd + 1).Find(' ', true);
        if (blank != wxNOT_FOUND) {
            const wxString word = name.Mid(blank + 1, baseEnd - blank).Lower();
            if (IsSizeTag(word)) {
                m_size = word;
                baseEnd = blank - 1;
            }
        }
    }
    baseEnd = SkipBlanksLeft(name, baseEnd);
    if (baseEnd >= 0) {
        const wxString head = name.Left(baseEnd + 1);
        // AfterLast returns the whole string when there is no slash.
        m_base = head.AfterLast('/');
    }
}

int SSoundFileName::GetVersionCode() const
{
    if (m_major == -1 || m_minor == -1)
        return -1;
    // 5.3 gives 5003. Codes keep the order of versions as long as the minor number is below 1000;
    // the 64-bit sum is capped at INT_MAX.
    const long long code = static_cast<long long>(m_major) * 1000 + m_minor;
    return code > INT_MAX ? INT_MAX : int(code);
}

wxString NameForMinorVersion(const wxString& name, int n)
{
    SSoundFileName parsed;
    // Without splitting, the version must end the name, so the last dot is the one between major
    // and minor: "Piano 5.3" with 7 becomes "Piano 5.7".
    parsed.Parse(name, false);
    if (parsed.m_version.empty())
        return name;
    return name.BeforeLast('.') + wxS(".") + wxString::Format(wxS("%d"), n);
}

} // namespace Orsk::SoundLibrary
