/*
 * Computes the name field's starting text and whether a typed name may be confirmed, keeping no
 * state.
 */
#include "orsk/filemanager/view/renamerules.h"

namespace Orsk::FileManager::View {

wxString RenameInitialText(const wxString& name, int maxLength)
{
    const size_t limit = maxLength > 0 ? static_cast<size_t>(maxLength) : 0;
    const int bracket = name.Find('(');
    if (bracket != wxNOT_FOUND && static_cast<size_t>(bracket) <= limit) {
        wxString text = name.Left(static_cast<size_t>(bracket));
        text.Trim(true);
        return text;
    }
    return name.Left(limit);
}

SRenameVerdict CheckRename(const wxString& text, int flags, const IDlgRename& lookup,
                           const Protocol::FileTransfer::SFileLocation& location)
{
    const bool filled = !text.empty();
    // The lookup is asked only with the unique-name flag, but then for an empty name too; a name
    // in use both blocks OK and shows the warning.
    const bool used = (flags & RENAME_UNIQUE_NAME) != 0 && lookup.IsNameUsed(location, text);
    return {filled && !used, used};
}

} // namespace Orsk::FileManager::View
