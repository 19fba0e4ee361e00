/*
 * Formats versions, sizes, names and category codes for display without keeping any state.
 * FormatSampleName and FormatSampleInfo split a name at its last underscore under the same
 * conditions, so a change to one must be matched in the other.
 */
#include "orsk/product/partition/partitiontexts.h"

#include "orsk/codec/scategory.h"
#include "orsk/codec/soundcategories.h"

namespace Orsk::Product {

namespace {

constexpr uint32_t kNoVersion = 0xFFFFFFFF;

bool IsDigit(wxUniChar ch)
{
    return ch >= '0' && ch <= '9';
}

bool IsDecimal(const wxString& text)
{
    // An empty text is no number, which keeps "Grand 3." from passing as a version.
    if (text.empty()) {
        return false;
    }
    for (const wxUniChar ch : text) {
        if (!IsDigit(ch)) {
            return false;
        }
    }
    return true;
}

// "Grand 3.1" loses its blank and version; "Grand Bright" keeps its last word.
wxString WithoutTrailingVersion(const wxString& name)
{
    if (name.Find('.') == wxNOT_FOUND || name.Find(' ') == wxNOT_FOUND) {
        return name;
    }
    const wxString last = name.AfterLast(' ');
    // Just one dot is allowed: "Grand 3.1.2" stays whole.
    if (last.Freq('.') != 1 || !IsDecimal(last.BeforeFirst('.')) || !IsDecimal(last.AfterFirst('.'))) {
        return name;
    }
    return name.BeforeLast(' ');
}

} // namespace

wxString FormatVersionText(uint32_t version)
{
    if (version == kNoVersion) {
        return wxString();
    }
    if (version < 100) {
        return wxString::Format("%u", version);
    }
    // The two digits keep 505 apart from 550: "5.05" against "5.50", which then becomes "5.5".
    wxString text = wxString::Format("%u.%02u", version / 100, version % 100);
    // Removes one zero at most, so 500 goes from "5.00" to "5.0" and keeps a decimal.
    if (text.Last() == '0') {
        text.RemoveLast();
    }
    return text;
}

wxString FormatSizeText(uint32_t bytes)
{
    // The limit is decimal but the divisor binary: 1000000 bytes are 0.95 mebibytes and show as
    // "1.0 MB", while 999999 show as "977 KB".
    if (bytes >= 1000000) {
        return wxString::Format("%.1f MB", bytes / 1048576.0);
    }
    if (bytes < 4096) {
        return wxString::Format("%u B", bytes);
    }
    return wxString::Format("%.0f KB", bytes / 1024.0);
}

wxString StripVersion(const wxString& text)
{
    const int found = text.Find('.', true);
    if (found == wxNOT_FOUND) {
        return text;
    }
    const auto dot = static_cast<size_t>(found);
    // A digit is read on each side of the dot, so it may be neither the first nor the last
    // character.
    if (dot == 0 || dot + 1 == text.length()) {
        return text;
    }
    const bool oneAfter = dot + 2 == text.length();
    // oneAfter is tested first, since text[dot + 2] would lie past the end when one character
    // follows the dot.
    const bool digits = IsDigit(text[dot - 1]) && IsDigit(text[dot + 1]) &&
                        (oneAfter || IsDigit(text[dot + 2]));
    return digits ? text.substr(0, dot - 1) : text;
}

wxString FormatSampleName(const wxString& name, ESampleNameMode mode)
{
    const int underscores = name.Freq('_');
    wxString result = name;
    if (underscores == 0) {
        if (mode == SAMPLE_NAMES_V3) {
            result = WithoutTrailingVersion(name);
        }
    } else if (mode == SAMPLE_NAMES_V3 || underscores >= 2) {
        // With one underscore, SAMPLE_NAMES_V1 keeps the whole name; a second is needed before the
        // last part counts as info.
        result = name.BeforeLast('_');
    }
    if (result.length() > 1 && result.Last() == '_') {
        result.RemoveLast();
    }
    const int first = result.Find('_');
    // Only the first underscore becomes a blank: "A_B_C_D" loses "_D" and shows as "A B_C".
    if (first != wxNOT_FOUND) {
        result[static_cast<size_t>(first)] = ' ';
    }
    return result;
}

wxString FormatSampleInfo(const wxString& name, ESampleNameMode mode)
{
    const int underscores = name.Freq('_');
    if (underscores < (mode == SAMPLE_NAMES_V3 ? 1 : 2)) {
        return wxString();
    }
    wxString info = name.AfterLast('_');
    if (mode == SAMPLE_NAMES_V1) {
        // "Bright v2" and "BrightV2" carry a version marker that the info column leaves out.
        int marker = info.Find('v', true);
        // A capital is looked for only when there is no small "v" at all.
        if (marker == wxNOT_FOUND) {
            marker = info.Find('V', true);
        }
        const auto at = static_cast<size_t>(marker);
        // The wxNOT_FOUND test must come first, because at is then a huge number. The digit test
        // keeps words such as "Live" whole.
        if (marker != wxNOT_FOUND && at + 1 < info.length() && IsDigit(info[at + 1])) {
            info.Truncate(at);
        }
    }
    return StripVersion(info);
}

wxString FormatSoundCategory(uint32_t code)
{
    if (code == 0) {
        return wxString();
    }
    const Codec::SCategory pair = Codec::SplitCategoryCode(static_cast<int>(code));
    const auto category = static_cast<unsigned>(pair.category);
    const auto sub = static_cast<unsigned>(pair.subCategory);
    const wxString categoryName = wxString::FromUTF8(Codec::GetCategoryName(category, false));
    // A sub-category the category does not have shows the category alone.
    if (sub >= Codec::GetSubCategoryCount(category)) {
        return categoryName;
    }
    const wxString subName = wxString::FromUTF8(Codec::GetSubCategoryName(category, sub, false));
    return subName.empty() ? categoryName : subName + " " + categoryName;
}

} // namespace Orsk::Product
