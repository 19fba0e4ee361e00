#pragma once

#include <wx/string.h>

namespace Orsk::Product {

// A path below a folder of an unpacked backup: folder, separator, name.
wxString InBackupFolder(const wxString& folder, const wxString& name);

// Moves the folder oldName of an unpacked backup at path to newName (both relative to
// path), replacing what the platform's rename allows. True when there was no such folder
// or the move succeeded; models rewrite older backup layouts with it before a restore.
bool RenameBackupFolder(const wxString& path, const wxString& oldName, const wxString& newName);

} // namespace Orsk::Product
