// The Brallo 3's conversion of an unpacked backup between its two program layouts.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "orsk/filemanager/util/filenames/containerrewrite.h"
#include "orsk/filestream/metadata.h"
#include "orsk/filesystem/filecollection.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/brallo/brallo3.h"

namespace Orsk::Product {

namespace {

struct SProgramLayout {
    int perBank;
    int bankCount;
};

// 400 programs either way: 8 banks of 50 (content version 4) or 16 of 25 (version 5).
SProgramLayout LayoutOf(int contentVersion)
{
    return contentVersion == 5 ? SProgramLayout{25, 16} : SProgramLayout{50, 8};
}

const char* const kPrefix = "Backup_ConvertProgramBanks: ";

// Copies a program, its place in the source layout given by meta, into the bank folder of
// its place in the target layout under programDir, its meta data rewritten to that place;
// answers what failed, or nothing. A place outside the old layout has no place in the new
// one: taken as it is, two programs could land on one location and one be lost on restore.
wxString MoveToLayout(const FileSystem::CFile& file, const FileStream::CMetaData& meta, const wxString& programDir,
                      const SProgramLayout& source, const SProgramLayout& target)
{
    const int bank = meta.GetBank();
    const int location = meta.GetLocation();
    const int index = bank * source.perBank + location;
    if (bank < 0 || bank >= source.bankCount || location < 0 || location >= source.perBank ||
        index / target.perBank >= target.bankCount)
        return "Failed to translate file meta data for " + file.GetFullPath();
    const int newBank = index / target.perBank;
    const int newLocation = index % target.perBank;
    const wxChar separator = wxFileName::GetPathSeparator();
    const wxString bankDir = programDir + separator + wxString::Format("Bank %c", static_cast<char>('A' + newBank));
    if (!FileSystem::DirExists(bankDir) && !FileSystem::MakeDir(bankDir))
        return "Unable to create dir " + bankDir;
    const wxString copy = bankDir + separator + file.GetFullName();
    bool copied = false;
    {
        wxLogNull quiet;  // the failure is reported through the model's last error
        copied = wxCopyFile(file.GetFullPath(), copy, false);
    }
    if (!copied)
        return "Unable to copy file " + copy;
    if (FileManager::Util::RewriteMetaData(copy, newBank, newLocation, false) != 0)
        return "Unable to update meta data for file " + copy;
    return wxString();
}

} // namespace

CProductBase::EArchiveResult CBrallo3::Backup_ConvertProgramBanks(const wxString& archive, int, int contentVersion)
{
    const wxChar separator = wxFileName::GetPathSeparator();
    const wxString programDir = archive + separator + "Program";
    const wxString tempDir = archive + separator + "Program_X";

    if (std::rename(programDir.fn_str(), tempDir.fn_str()) != 0) {
        SetLastError(wxString(kPrefix) +
                     wxString::Format("Failed to rename directory: %s", std::strerror(errno)));
        return ARCHIVE_NOT_CONVERTED;
    }

    const SProgramLayout target = LayoutOf(contentVersion);
    const SProgramLayout source = LayoutOf(contentVersion == 5 ? 4 : 5);
    FileSystem::CFileCollection files;
    files.Add(tempDir, FileSystem::CFileCollection::AddMode_Tree);
    for (const FileSystem::CFile& file : files) {
        FileStream::CMetaData meta;
        if (FileManager::Util::ReadStoredMetaData(file.GetFullPath(), &meta) != 0) {
            SetLastError(wxString(kPrefix) + "Failed to get file meta data for " +
                         file.GetFullPath());
            return ARCHIVE_NOT_CONVERTED;
        }
        const wxString error = MoveToLayout(file, meta, programDir, source, target);
        if (!error.empty()) {
            SetLastError(wxString(kPrefix) + error);
            return ARCHIVE_NOT_CONVERTED;
        }
    }
    FileSystem::RemoveTree(tempDir);
    return ARCHIVE_ACCEPTED;
}

} // namespace Orsk::Product
