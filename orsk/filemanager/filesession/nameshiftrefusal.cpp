/*
 * Builds the text of a refusal from a verb for the change, the quoted names and a remedy. The
 * number of names selects singular or plural wording in both the sentence and the remedy. The
 * sentence needs at least one name to read properly, and repeated names are quoted as often as
 * they occur.
 */
#include "orsk/filemanager/filesession/nameshiftrefusal.h"

#include <cstddef>

namespace Orsk::FileManager {

namespace {

// The names a refusal quotes before it only counts the rest: a box stays readable.
constexpr size_t kQuotedNames = 3;

// "A", "A" or "B", "A", "B" or "C", "A", "B", "C" or 2 more.
wxString QuotedNames(const std::vector<wxString>& names)
{
    const size_t quoted = names.size() > kQuotedNames ? kQuotedNames : names.size();
    wxString text;
    for (size_t i = 0; i < quoted; ++i) {
        // Compared with all the names, not the quoted ones: of three names the third gets " or ",
        // while of five it gets a comma, and the tail below adds " or 2 more".
        if (i > 0)
            text += i + 1 == names.size() ? wxS(" or ") : wxS(", ");
        text += wxS("\"") + names[i] + wxS("\"");
    }
    if (names.size() > quoted)
        text += wxString::Format(wxS(" or %d more"), static_cast<int>(names.size() - quoted));
    return text;
}

} // namespace

wxString NameShiftRefusal(EShiftingChange change, const std::vector<wxString>& names)
{
    const bool several = names.size() > 1;
    const wxString verb = change == SHIFTING_MOVE ? wxS("move") : change == SHIFTING_SWAP ? wxS("swap") : wxS("rename");
    wxString remedy;
    // A move or swap has no new name to choose, so there the remedy is to rename a file
    // beforehand.
    if (change == SHIFTING_RENAME)
        remedy = several ? wxS("Please choose other names.") : wxS("Please choose another name.");
    else
        remedy = several ? wxS("Please rename one of the files of each name first.")
                         : wxS("Please rename one of the two files first.");
    return wxString::Format(several ? wxS("After this %s, programs that play %s by their names would play other files "
                                          "of those names.\n\n%s")
                                    : wxS("After this %s, programs that play %s by its name would play another file of "
                                          "that name.\n\n%s"),
                            verb, QuotedNames(names), remedy);
}

} // namespace Orsk::FileManager
