#include "orsk/filemanager/util/filenames/igetuniquename.h"

namespace Orsk::FileManager::Util {

namespace {

bool IsDigit(wxUniChar ch)
{
    return ch >= '0' && ch <= '9';
}

// The value of a run of decimal digits; any value above the largest number counts as
// beyond it.
unsigned ParseNumber(const wxString& digits)
{
    unsigned value = 0;
    for (const wxUniChar ch : digits) {
        value = value * 10 + (ch.GetValue() - '0');
        if (value > IGetUniqueName::kMaxNumber)
            return IGetUniqueName::kMaxNumber + 1;
    }
    return value;
}

} // namespace

bool IGetUniqueName::GetUniqueName(const wxString& name, wxString& out) const
{
    const size_t longest = MaxNameLength();
    if (!Exists(name)) {
        out = name.Left(longest);
        return true;
    }

    // A name that already ends in " n" counts on from n; the first character never belongs
    // to the number, so "123" is numbered as a whole.
    wxString base = name.Left(longest - 1);
    unsigned number = 2;
    if (base.length() >= 3) {
        size_t i = base.length() - 1;
        while (i >= 1 && IsDigit(base[i]))
            --i;
        if (i >= 1 && base[i] == ' ') {
            number = ParseNumber(base.Mid(i + 1)) + 1;
            base.Truncate(i);
        }
    }

    for (; number <= kMaxNumber; ++number) {
        const wxString suffix = wxString::Format(" %u", number);
        const wxString candidate = base.Left(longest - suffix.length()) + suffix;
        if (!Exists(candidate)) {
            out = candidate;
            return true;
        }
    }
    return false;
}

} // namespace Orsk::FileManager::Util
