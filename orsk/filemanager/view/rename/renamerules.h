#pragma once

#include <wx/string.h>

#include "orsk/filemanager/view/rename/idlgrename.h"

// What the rename dialog allows, without a window.
namespace Orsk::FileManager::View {

enum ERenameFlag : int {
    RENAME_CATEGORY = 2,     // offer the category choice
    RENAME_UNIQUE_NAME = 4,  // refuse a name another file has
};

// The text the name field starts with: the name up to a "(" that lies within the maximum
// length, without the white space before it ("Grand (2)" → "Grand"), else the name cut to
// the maximum length.
wxString RenameInitialText(const wxString& name, int maxLength);

// Why a typed name cannot be taken. A rename takes the letters a send takes without a
// warning, those the instrument stores and shows ("_", "/", "#", "é", "ß" too); a letter
// beyond them ("€", "Ω") or a control character would reach it as other bytes, so such a
// name is refused here.
enum ERenameWarning {
    RENAME_WARNING_NONE,
    RENAME_WARNING_IN_USE,
    RENAME_WARNING_TOO_LONG,
    RENAME_WARNING_LETTER,  // a letter the instrument cannot show, or a control character
};
// The dialog's text for a warning; maxLength fills in the longest name, letter the first one
// the instrument cannot show.
wxString RenameWarningText(ERenameWarning warning, int maxLength, wxUniChar letter = 0);

// What the dialog shows for a typed name.
struct SRenameVerdict {
    bool okEnabled;
    ERenameWarning warning;
    wxUniChar letter = 0;  // with RENAME_WARNING_LETTER
};
// maxLength 0: no limit.
SRenameVerdict CheckRename(const wxString& text, int flags, int maxLength, const IDlgRename& lookup,
                           const Protocol::FileTransfer::SFileLocation& location);

} // namespace Orsk::FileManager::View
