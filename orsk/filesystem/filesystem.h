#pragma once

#include <functional>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "orsk/filesystem/atomicfileoutputstream.h"

class wxDateTime;
class wxStandardPaths;

// Paths are the toolkit's strings in the platform's native form. Nothing here throws or shows
// a message; every operation that can fail says so in its result.
namespace Orsk::FileSystem {

// False for an empty path; a trailing separator does not matter.
bool DirExists(const wxString& path);
// True when a regular file (or a link to one) is there.
bool FileExists(const wxString& path);

// Creates the folder and every missing parent; true when the folder exists afterwards (also
// when it was there before).
bool MakeDir(const wxString& path);
// Removes an empty folder.
bool RemoveDir(const wxString& path);
// Removes a folder with everything in it; true when nothing is left at the path. Symbolic
// links below the folder are removed, never followed. Refuses (false, nothing removed) the
// empty path, paths of three characters or fewer, and, judged by where the path really leads
// (links, "." and ".." resolved), the root folder, the user's home folder ($HOME) and every
// folder that holds it. A link at path is removed itself; any other path that names no
// folder is not touched and counts as done.
bool RemoveTree(const wxString& path);
// Removes everything inside a folder but keeps the folder; links below it are never
// followed. Refuses what RemoveTree refuses, and a link at path.
bool EmptyDir(const wxString& path);
// Deletes a file (or a link, not its target).
bool RemoveFile(const wxString& path);
// Renames or moves a file or folder, replacing an existing file at the target. Across file
// systems a file is copied under a temporary name beside the target, renamed into place and
// only then removed at its source.
bool MoveFile(const wxString& from, const wxString& to);
// Copies a file with its modification time. The copy is written under a temporary name beside
// the target and renamed over it only when complete, so the target is either the old file or
// the whole copy, never a part. cancelled, when given, is asked between blocks; a cancel or
// any failure leaves the target as it was and answers false. Without durable the copy is not
// synced to the disk (see CAtomicFileOutputStream::Commit); replace says what is replaced at
// the target, its content or the entry (see there). Safe on any thread.
bool CopyFile(const wxString& from, const wxString& to,
              const std::function<bool()>& cancelled = {}, bool durable = true,
              CAtomicFileOutputStream::EReplace replace = CAtomicFileOutputStream::REPLACE_CONTENT);

// The files to take from a path that the user picked or dropped. With folderOnly, every file
// directly inside the folder path (nothing when it is not a folder); otherwise every file below
// the folder path at any depth, or, when path is no folder, path itself (existing or not).
// Hidden files and folders are left out and links are not followed into folders, so a link
// loop cannot make the walk endless. Folder contents come in name order.
wxArrayString GatherFiles(const wxString& path, bool folderOnly);
// A file that other systems leave in folders ("._*", "desktop.ini", "Thumbs.db", ".DS_Store"),
// judged by its name with extension.
bool IsSystemFile(const wxString& fullName);

// Appends every file and every folder below path (any depth, hidden entries included, links
// not followed) to files and folders; nothing when path is not a folder.
void ListDir(const wxString& path, wxArrayString& files, wxArrayString& folders);

// The three times of a file; any out-parameter may be null. False when they cannot be read.
bool GetFileTimes(const wxString& path, wxDateTime* access, wxDateTime* modification,
                  wxDateTime* creation);
// The modification time; an invalid date-time when it cannot be read.
wxDateTime GetModificationTime(const wxString& path);
// Sets access and modification time. The creation time cannot be set on this platform: it is
// accepted and changes nothing.
bool SetFileTimes(const wxString& path, const wxDateTime& access, const wxDateTime& modification,
                  const wxDateTime& creation);

// Splits a native path into folder, name and extension (without the dot); any out-parameter
// may be null.
void SplitPath(const wxString& full, wxString* folder, wxString* name, wxString* extension);

// The toolkit's standard paths (XDG layout), one per process.
wxStandardPaths& GetStandardPaths();
// The system temporary folder.
wxString GetTempDir();
// The application's per-user data folder ($XDG_DATA_HOME/<application>); not created here.
wxString GetUserDataDir();
// The application's per-user local (non-roaming) data folder; not created here.
wxString GetUserLocalDataDir();
// Whether path is the folder itself or lies inside it, compared by whole path components.
bool IsSameOrInside(const wxString& path, const wxString& folder);

} // namespace Orsk::FileSystem
