/*
 * Builds an HTML table of the files suggested for removal and opens it for the user.
 * WriteAutoDeleteReport turns the writer's exception into a result code, and ShowAutoDeleteList
 * passes it as a callback to ShowAutoRemoveReport, which handles the temporary file and the
 * launch. The page has to be written whole and closed before the launcher gets its path, so a
 * failed write opens nothing.
 */
#include "orsk/filemanager/util/soundtransfer/autodeletereport.h"

#include <wx/filename.h>
#include <wx/wfstream.h>

#include "orsk/filemanager/format/formatstreamhtml.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/util/transfercheck/modelpartition.h"
#include "orsk/filemanager/util/soundtransfer/suggestedfilelist.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/filesystem/tempfolder.h"
#include "orsk/product/spartition.h"
#include "orsk/prompt/ilauncher.h"

namespace Orsk::FileManager::Util {

namespace {

// An index outside the instrument's partitions gives the null partition, so the callers can go on
// with the row.
const Product::SPartition& PartitionAt(ICommandEx& command, int index)
{
    return index >= 0 && index < command.GetPartitionCount() ? ModelPartition(command, index)
                                                             : Product::SPartition::GetNull();
}

// Programs live in the partitions of ids 2 and 3, lettered banks; presets elsewhere,
// numbered banks.
bool IsProgramPartition(const Product::SPartition& partition) { return partition.GetId() == 2 || partition.GetId() == 3; }

Format::EResult WriteAutoDeleteRows(ICommandEx& command, const CSuggestedFileList& list, wxOutputStream& output)
{
    Format::CFormatStreamHTML html(output, "Auto Delete List");
    html.Begin();
    html.BeginRow();
    for (const char* heading : {"Sound Type", "Name", "Size", "Affected Programs", "Affected Presets"})
        html.Cell(heading);
    html.EndRow();
    for (const SSuggestedFile& file : list.GetSuggested()) {
        wxString kind = PartitionAt(command, file.GetPartition()).GetName();
        // The comparison ignores case, so "Samp Lib" becomes "Sample" too; other partition names
        // are shown as they are.
        if (kind.Lower() == "samp lib")
            kind = "Sample";
        wxString programs;
        wxString presets;
        for (const SSuggestedFile::SUser& user : file.users) {
            const Product::SPartition& home = PartitionAt(command, user.location.partition);
            const bool program = IsProgramPartition(home);
            // The bank counts from 0: bank 2 is written "C:" for a program and "3:" for a preset.
            const wxString line = wxString::Format("%c:%s %s", wxChar((program ? 'A' : '1') + user.location.bank),
                                                   home.FormatLocation(std::uint32_t(user.location.location)),
                                                   user.name);
            wxString& column = program ? programs : presets;
            // The users of one file share a cell, and the line break goes only between entries.
            column += column.empty() ? line : "\n" + line;
        }
        html.BeginRow();
        html.Cell(kind);
        html.Cell(file.name);
        // Bytes are shown in units of 1024 * 1024, so 3670016 gives "3.5 MB".
        html.Cell(wxString::Format("%.1f MB", double(file.size) / 1024.0 / 1024.0));
        html.Cell(programs);
        html.Cell(presets);
        html.EndRow();
    }
    html.End();
    return html.GetStatus() == Format::OK ? Format::OK : Format::WRITE_ERROR;
}

} // namespace

Format::EResult WriteAutoDeleteReport(ICommandEx& command, const CSuggestedFileList& list, wxOutputStream& output)
{
    // The writer raises a short write (a full disk); it is this function's failure result.
    try {
        return WriteAutoDeleteRows(command, list, output);
    } catch (const Format::EResult failure) {
        // Only a thrown EResult becomes the return value; an exception of another type passes on
        // to the caller.
        return failure;
    }
}
SShownReport ShowAutoDeleteList(ICommandEx& command, const CSuggestedFileList& list, Prompt::ILauncher& launcher)
{
    return ShowAutoRemoveReport(
        "Auto-Remove-Report.html", [&](wxOutputStream& output) { return WriteAutoDeleteReport(command, list, output) == Format::OK; }, launcher);
}

SShownReport ShowAutoRemoveReport(const wxString& fileName, const std::function<bool(wxOutputStream&)>& write,
                                  Prompt::ILauncher& launcher)
{
    SShownReport shown;
    // The opened application reads the page after this function has returned, so the folder must
    // outlive the local object.
    FileSystem::CTempFolder folder(FileSystem::CTempFolder::Mode_KeepUntilExit);
    if (!folder.IsOk())
        return shown;
    const wxString path = folder.GetPath() + wxFileName::GetPathSeparator() + fileName;
    if (FileSystem::FileExists(path))
        FileSystem::RemoveFile(path);
    {
        wxFileOutputStream output(path);
        // Close belongs to the test because a write error may show only when the file is closed; a
        // partial page is removed.
        if (!output.IsOk() || !write(output) || !output.Close()) {
            FileSystem::RemoveFile(path);
            return shown;
        }
    }
    shown.path = path;
    // The path is set before the launch is tried, so a caller can still point the user to a page
    // that did not open.
    shown.result = launcher.OpenDocument(path) ? SShownReport::REPORT_OPENED : SShownReport::REPORT_NOT_OPENED;
    return shown;
}

} // namespace Orsk::FileManager::Util
