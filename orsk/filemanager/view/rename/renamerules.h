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

// Why a typed name cannot be taken; the instrument stores any name of its length whose
// letters each fit one byte ("_", "/", "#", accented letters), so nothing else is refused.
enum ERenameWarning {
    RENAME_WARNING_NONE,
    RENAME_WARNING_IN_USE,
    RENAME_WARNING_TOO_LONG,
    RENAME_WARNING_LETTER,  // a letter the instrument cannot store, or a control character
};
// The dialog's text for a warning; maxLength fills in the longest name.
wxString RenameWarningText(ERenameWarning warning, int maxLength);

// What the dialog shows for a typed name.
struct SRenameVerdict {
    bool okEnabled;
    ERenameWarning warning;
};
// maxLength 0: no limit.
SRenameVerdict CheckRename(const wxString& text, int flags, int maxLength, const IDlgRename& lookup,
                           const Protocol::FileTransfer::SFileLocation& location);

} // namespace Orsk::FileManager::View
