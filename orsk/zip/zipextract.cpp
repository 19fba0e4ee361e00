#include <sys/stat.h>
#include <vector>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/tokenzr.h>
#include <wx/wfstream.h>

#include "orsk/filesystem/atomicfileoutputstream.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/util/util.h"
#include "orsk/zip/entryname.h"
#include "orsk/zip/ziparchive.h"
#include "orsk/zip/zipreader.h"

namespace Orsk::Zip {

namespace {

struct SPlannedFile {
    const SZipEntry* entry;
    wxString target;
};

wxDateTime ExtractedTime(const SZipEntry& entry)
{
    wxDateTime time = entry.time;
    if (time.IsValid() && entry.GetTimeMarker() == '1')
        time += wxTimeSpan::Second();
    return time;
}

// The first part of relative (a path below destination, "/"-separated) that is a symbolic
// link already there, as a full path; empty when there is none. Writing through it would put
// the file wherever the link leads.
wxString FindLinkOnTheWay(const wxString& destination, const wxString& relative)
{
    wxString path = destination;
    wxStringTokenizer parts(relative, "/", wxTOKEN_STRTOK);
    while (parts.HasMoreTokens()) {
        path += wxFILE_SEP_PATH + parts.GetNextToken();
        struct stat info {};
        if (::lstat(path.fn_str(), &info) != 0)
            return wxString();   // nothing there yet, so nothing below it either
        if (S_ISLNK(info.st_mode))
            return path;
    }
    return wxString();
}

} // namespace

CZipArchive::EResult CZipArchive::Extract(const wxString& destination)
{
    using FileSystem::CAtomicFileOutputStream;

    wxLogNull quiet;   // failures are reported through the result, never as log messages
    m_errorDetail.clear();
    wxFileInputStream input(m_archivePath);
    if (!input.IsOk())
        return Fail(wxString::Format("The archive \"%s\" cannot be opened.", m_archivePath));
    CZipReader reader(input);
    if (!reader.ReadDirectory())
        return Fail(reader.GetError());

    // Every entry is checked before the first file is written, so that a hostile or
    // unsupported archive leaves nothing behind.
    std::vector<SPlannedFile> plan;
    std::uint64_t total = 0;
    for (const SZipEntry& entry : reader.GetEntries()) {
        wxString relative;
        if (!entry.nameDecoded)
            return Fail("The archive holds an entry whose name is not valid UTF-8; nothing was extracted.");
        if (!SafeRelativePath(entry.name, relative))
            return Fail(wxString::Format("The archive entry \"%s\" would be written outside the destination folder; nothing was extracted.",
                                         entry.name));
        if (entry.IsDir() || entry.IsSymLink() || relative.empty())
            continue;
        if (!reader.CanCopy(entry))
            return Fail(reader.GetError());
        if (const wxString link = FindLinkOnTheWay(destination, relative); !link.empty())
            return Fail(wxString::Format("The archive entry \"%s\" would be written through the link \"%s\"; nothing was extracted.",
                                         entry.name, link));
        plan.push_back({&entry, destination + wxFILE_SEP_PATH + relative});
        total += entry.size;
    }
    if (!FileSystem::MakeDir(destination))
        return Fail(wxString::Format("The folder \"%s\" cannot be created.", destination));

    std::uint64_t done = 0;
    for (const SPlannedFile& file : plan) {
        const SZipEntry& entry = *file.entry;
        if (!FileSystem::MakeDir(wxFileName(file.target).GetPath()))
            return Fail(wxString::Format("The folder for \"%s\" cannot be created.", file.target));
        CAtomicFileOutputStream output(file.target);
        if (!output.IsOk())
            return Fail(wxString::Format("The file \"%s\" cannot be created.", file.target));

        const bool last = &file == &plan.back();
        std::uint64_t entryDone = 0;
        bool cancelled = false;
        const CZipReader::ECopy copy = reader.CopyEntry(entry, [&](const char* data, std::size_t size) {
            if (!output.Write(data, size).IsOk())
                return false;
            entryDone += size;
            done += size;
            const bool finished = last && entryDone == entry.size;
            cancelled = m_progress->OnProgress(Util::Percent(done, total, finished)) != 0;
            return !cancelled;
        });
        if (!output.IsOk())
            return Fail(wxString::Format("The file \"%s\" cannot be written (the disk may be full).", file.target));
        if (copy == CZipReader::Copy_Failed)
            return Fail(reader.GetError());
        if (copy == CZipReader::Copy_Stopped)
            return Result_Cancelled;   // the unfinished file is dropped
        if (!output.Commit())
            return Fail(wxString::Format("The file \"%s\" cannot be written (the disk may be full).", file.target));

        const wxDateTime time = ExtractedTime(entry);
        if (time.IsValid() && !FileSystem::SetFileTimes(file.target, time, time, time))
            return Fail(wxString::Format("The time of \"%s\" cannot be set.", file.target));
        if (cancelled)
            return Result_Cancelled;
    }
    return Result_Done;
}

} // namespace Orsk::Zip
