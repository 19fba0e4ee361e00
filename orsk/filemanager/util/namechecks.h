#pragma once

#include <wx/string.h>

// The names of files on the computer and on the instrument. On the computer two instrument
// files of one name are told apart by a copy suffix "#n" in the file name; on the instrument
// a repeated name is numbered ("Grand 2") and some partitions take only a small alphabet.
namespace Orsk::FileManager::Util {

// The path or name with the file name cut before its last "#"; folder and extension kept.
// Unchanged when the file name has no "#".
wxString StripCopySuffix(const wxString& path);

// The file name of a path without folder and extension, after StripCopySuffix.
wxString GetBaseName(const wxString& path);

// A path at which nothing exists yet: the path itself, else the file name with "#1"
// appended, or with the number after its last "#" counted up ("Piano#1" -> "Piano#2").
wxString UniqueLocalPath(const wxString& path);

// The name with every character outside the instrument's name alphabet (space, letters a to
// z and A to Z, digits, hyphen) replaced by "-"; the length stays.
wxString SanitizeName(const wxString& name);

// Renames the files below folder/subfolder (every depth) so that no file name carries a
// copy suffix and no two files share a base name: each offending file gets a unique
// instrument name (IGetUniqueName) in its own folder, keeping its extension. subfolder is
// one path component. No file is replaced and nothing outside the folder is touched. True
// when every file now has a unique name, also for a missing or empty folder; false at the
// first name that cannot be made unique or file that cannot be renamed (renames done before
// stay).
bool MakeNamesUnique(const wxString& folder, const wxString& subfolder);

} // namespace Orsk::FileManager::Util
