#pragma once

#include <wx/string.h>

#include "orsk/filemanager/view/idlgrename.h"

// What the rename dialog allows, without a window.
namespace Orsk::FileManager::View {

// The characters a name may hold, the only ones that can be typed.
inline constexpr char kRenameCharacters[] = " abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-";

enum ERenameFlag : int {
    RENAME_CATEGORY = 2,     // offer the category choice
    RENAME_UNIQUE_NAME = 4,  // refuse a name another file has
};

// The text the name field starts with: the name up to a "(" that lies within the maximum
// length, without the white space before it ("Grand (2)" → "Grand"), else the name cut to
// the maximum length.
wxString RenameInitialText(const wxString& name, int maxLength);

// What the dialog shows for a typed name.
struct SRenameVerdict {
    bool okEnabled;
    bool warningShown;  // the name is in use
};
SRenameVerdict CheckRename(const wxString& text, int flags, const IDlgRename& lookup,
                           const Protocol::FileTransfer::SFileLocation& location);

} // namespace Orsk::FileManager::View
