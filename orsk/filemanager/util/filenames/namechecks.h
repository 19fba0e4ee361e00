#pragma once

#include <functional>

#include <wx/string.h>

// The names of files on the computer and on the instrument. On the computer two instrument
// files of one name are told apart by a copy suffix "#n" in the file name; on the instrument
// a repeated name is numbered ("Grand 2") and some partitions take only a small alphabet.
namespace Orsk::FileManager::Util {

// True when the name ends in a copy suffix: "#" and a decimal number. Any other "#" is part
// of the user's own name ("C#m Jazz").
bool HasCopySuffix(const wxString& name);

// The path or name with the file name's copy suffix cut; folder and extension kept.
// Unchanged when the file name has no copy suffix.
wxString StripCopySuffix(const wxString& path);

// The file name of a path without folder and extension, after StripCopySuffix.
wxString GetBaseName(const wxString& path);

// A path at which nothing exists yet: the path itself, else the file name with "#1"
// appended, or with its copy suffix counted up ("Piano#1" -> "Piano#2").
wxString UniqueLocalPath(const wxString& path);
// As above, where taken says which paths are in use (names not yet on disk).
wxString UniqueLocalPath(const wxString& path, const std::function<bool(const wxString&)>& taken);

// The file name (without extension) an instrument file of this name gets on the computer,
// from which DownloadName gives the name back whole. "%", "/", "\\", ":" (a drive or stream
// on some systems, refused inside bundles), control characters, a leading "." and a "#"
// that would read as a copy suffix are written as "%" and two hex digits ("Str/Pad" ->
// "Str%2FPad", ".." -> "%2E.", "Take#2" -> "Take%232"); "Unnamed" for an empty name. Every
// other letter stays, so the names read as the user wrote them.
wxString LocalFileName(const wxString& name);

// The instrument name for a local file's name (without extension): its copy suffix cut when
// stripCopySuffix is set, then every "%" with two hex digits read back as that character.
wxString DownloadName(const wxString& fileName, bool stripCopySuffix);

// A path below a bundle's or archive's root as the user knows the file it names: "/" between
// the folders, and the file name's escapes read back as the instrument names the file
// ("Piano/Bank C/Brass Stabs %231.ufpg" -> "Piano/Bank C/Brass Stabs #1.ufpg"); a copy
// suffix and the extension stay.
wxString ShownEntryPath(const wxString& relative);
// A file unpacked from a bundle or an archive as messages name it: its ShownEntryPath and
// the archive's path ("Piano/Bank C/Brass Stabs #1.ufpg in /home/me/Two.ufpbundle").
wxString ShownArchiveEntry(const wxString& archive, const wxString& relative);
// The text with each path below folder (the folder an archive was unpacked into) given as
// its ShownEntryPath, and the folder itself as "the computer's temporary folder": the user
// chose neither.
wxString WithoutUnpackFolder(const wxString& text, const wxString& folder);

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
