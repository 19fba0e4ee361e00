#pragma once

#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

namespace Orsk::FileManager::Feature {

// The files of an unpacked archive that lie in a folder no partition of the instrument
// reads, as "Folder: name" lines: the backup of a unit with a partition this one lacks holds
// files the restore cannot put back, which the user must hear of rather than lose silently.
// root is the unpacked archive; restored the folders of the partitions the restore fills.
wxArrayString FilesWithoutPartition(const wxString& root, const std::vector<wxString>& restored);

// Each line on a line of its own, the first few of a long list.
wxString ListLines(const wxArrayString& lines);

} // namespace Orsk::FileManager::Feature
