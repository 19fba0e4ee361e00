/*
 * Works out the rename dialog's texts and its answer to a typed name, without touching a control.
 * RenameInitialText fills the field, CheckRename judges what the user makes of it, and
 * RenameWarningText turns the warning in that verdict into a sentence. Nothing is kept between
 * calls.
 */
#include "orsk/filemanager/view/rename/renamerules.h"

#include "orsk/product/partition/shownletters.h"

namespace Orsk::FileManager::View {

wxString RenameInitialText(const wxString& name, int maxLength)
{
    // A maximum of 0 or less becomes 0, which also keeps a negative number from turning into a
    // huge size_t.
    const size_t limit = maxLength > 0 ? static_cast<size_t>(maxLength) : 0;
    const int bracket = name.Find('(');
    if (bracket != wxNOT_FOUND && static_cast<size_t>(bracket) <= limit) {
        wxString text = name.Left(static_cast<size_t>(bracket));
        text.Trim(true);
        return text;
    }
    return name.Left(limit);
}

wxString RenameWarningText(ERenameWarning warning, int maxLength, wxUniChar letter)
{
    switch (warning) {
    case RENAME_WARNING_NONE: return wxString();
    case RENAME_WARNING_IN_USE: return "The name is already in use, please choose another name.";
    case RENAME_WARNING_TOO_LONG:
        return wxString::Format("The name is too long, please use at most %d characters.", maxLength);
    case RENAME_WARNING_LETTER:
        if (letter.GetValue() < 0x20 || letter.GetValue() == 0x7F)
            return "The name holds a control character, which the instrument cannot store.";
        return wxString::Format("The instrument cannot show \"%s\": please use another letter or sign.",
                                wxString(letter));
    }
    return wxString();
}

SRenameVerdict CheckRename(const wxString& text, int flags, int maxLength, const IDlgRename& lookup,
                           const Protocol::FileTransfer::SFileLocation& location)
{
    // An empty name only turns OK off: there is no warning to show for it.
    if (text.empty())
        return {false, RENAME_WARNING_NONE};
    if (const wxUniChar letter = Product::FirstLetterNotShown(text); letter != 0)
        return {false, RENAME_WARNING_LETTER, letter};
    if (maxLength > 0 && text.length() > static_cast<size_t>(maxLength))
        return {false, RENAME_WARNING_TOO_LONG};
    // The lookup is asked last, so it only sees a name that passed the other checks, and only when
    // the flag asks for unique names.
    if ((flags & RENAME_UNIQUE_NAME) != 0 && lookup.IsNameUsed(location, text))
        return {false, RENAME_WARNING_IN_USE};
    return {true, RENAME_WARNING_NONE};
}

} // namespace Orsk::FileManager::View
