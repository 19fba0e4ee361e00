#include <functional>
#include <set>
#include <sys/stat.h>
#include <vector>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/tokenzr.h>
#include <wx/wfstream.h>

#include "orsk/filesystem/filesystem.h"
#include "orsk/filesystem/nativepath.h"
#include "orsk/filesystem/atomic/temporaryfile.h"
#include "orsk/util/util.h"
#include "orsk/zip/entryname.h"
#include "orsk/zip/extractbudget.h"
#include "orsk/zip/extraction.h"
#include "orsk/zip/ziparchive.h"
#include "orsk/zip/zipreader.h"

namespace Orsk::Zip {

namespace {

struct SPlannedFile {
    const SZipEntry* entry;
    wxString target;
};

// Appended to every refusal before the first file is written, and to every failure after it.
const char* const kNothingExtracted = " Nothing was extracted.";
const char* const kNothingKept = " What was extracted so far has been removed.";
constexpr std::uint64_t kUnbounded = ~std::uint64_t(0);

wxString Bytes(std::uint64_t count)
{
    return wxString::Format("%llu", static_cast<unsigned long long>(count));
}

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

// The archive's files and where each goes, or the reason the whole archive is refused.
struct SPlan {
    std::vector<SPlannedFile> files;
    std::uint64_t total = 0;
    wxString refusal;
};

SPlan Refused(const wxString& reason)
{
    SPlan plan;
    plan.refusal = reason;
    return plan;
}

// Every entry is checked before the first file is written, so that a hostile or
// unsupported archive leaves nothing behind.
SPlan PlanFiles(CZipReader& reader, const wxString& destination)
{
    SPlan plan;
    std::set<wxString> targets;
    for (const SZipEntry& entry : reader.GetEntries()) {
        wxString relative;
        if (!entry.nameDecoded)
            return Refused("The archive holds an entry whose name is not valid UTF-8.");
        if (!SafeRelativePath(entry.name, relative))
            return Refused(wxString::Format("The archive entry \"%s\" would be written outside the destination folder.",
                                            entry.name));
        // A link left out would be a file missing from what the archive stands for; the
        // reader of the extracted folder could not tell. The whole archive is refused.
        if (entry.IsSymLink())
            return Refused(wxString::Format("The archive entry \"%s\" is a link, not a file.", entry.name));
        if (entry.IsDir() || relative.empty())
            continue;
        if (!targets.insert(relative).second)
            return Refused(wxString::Format("The archive holds the entry \"%s\" twice.", entry.name));
        if (!reader.CanCopy(entry))
            return Refused(reader.GetError());
        if (ExpandsTooMuch(entry))
            return Refused(wxString::Format("The archive entry \"%s\" declares %s bytes from %s compressed bytes, more "
                                            "than %s times as many, which only a crafted archive does.",
                                            entry.name, Bytes(entry.size), Bytes(entry.compressedSize),
                                            Bytes(kMaxExpansion)));
        if (const wxString link = FindLinkOnTheWay(destination, relative); !link.empty())
            return Refused(wxString::Format("The archive entry \"%s\" would be written through the link \"%s\".",
                                            entry.name, link));
        plan.files.push_back({&entry, destination + wxFILE_SEP_PATH + relative});
        plan.total = entry.size > kUnbounded - plan.total ? kUnbounded : plan.total + entry.size;
    }
    return plan;
}

// How writing one planned file ended.
enum EWritten { WRITTEN_DONE, WRITTEN_STOPPED, WRITTEN_FAILED };

// Writes one planned file through the extraction. onBytes takes the size of each piece
// written and answers false to stop; a stopped file is dropped. A failure says why.
EWritten WriteFile(CZipReader& reader, CExtraction& extraction, const SPlannedFile& file,
                   const std::function<bool(std::size_t)>& onBytes, wxString& failure)
{
    const SZipEntry& entry = *file.entry;
    if (!extraction.MakeFolders(FileSystem::NativePath(wxFileName(file.target).GetPath()))) {
        failure = wxString::Format("The folder for \"%s\" cannot be created.", file.target);
        return WRITTEN_FAILED;
    }
    FileSystem::CTemporaryFile* output = extraction.Stage(FileSystem::NativePath(file.target));
    if (!output) {
        failure = wxString::Format("The file \"%s\" cannot be created.", file.target);
        return WRITTEN_FAILED;
    }
    bool written = true;
    const CZipReader::ECopy copy = reader.CopyEntry(entry, [&](const char* data, std::size_t size) {
        written = output->Write(data, size) == size;
        return written && onBytes(size);
    });
    if (!written || (copy == CZipReader::Copy_Done && !output->Close())) {
        failure = wxString::Format("The file \"%s\" cannot be written (the disk may be full).", file.target);
        return WRITTEN_FAILED;
    }
    if (copy == CZipReader::Copy_Failed) {
        failure = reader.GetError();
        return WRITTEN_FAILED;
    }
    if (copy == CZipReader::Copy_Stopped) {
        extraction.DropLast();
        return WRITTEN_STOPPED;
    }
    const wxDateTime time = ExtractedTime(entry);
    if (time.IsValid() &&
        !FileSystem::SetFileTimes(wxString(output->GetPath().c_str(), *wxConvFileName), time, time, time)) {
        failure = wxString::Format("The time of \"%s\" cannot be set.", file.target);
        return WRITTEN_FAILED;
    }
    return WRITTEN_DONE;
}

} // namespace

CZipArchive::EResult CZipArchive::Extract(const wxString& destination)
{
    wxLogNull quiet;   // failures are reported through the result, never as log messages
    m_errorDetail.clear();
    wxFileInputStream input(m_archivePath);
    if (!input.IsOk())
        return Fail(wxString::Format("The archive \"%s\" cannot be opened.", m_archivePath));
    CZipReader reader(input);
    if (!reader.ReadDirectory())
        return Fail(reader.GetError() + kNothingExtracted);

    const SPlan plan = PlanFiles(reader, destination);
    if (!plan.refusal.empty())
        return Fail(plan.refusal + kNothingExtracted);
    if (plan.files.size() > m_maxFiles)
        return Fail(wxString::Format("The archive holds %zu files, more than the %zu allowed.", plan.files.size(),
                                     m_maxFiles) + kNothingExtracted);
    if (const std::uint64_t free = m_freeSpace(destination); plan.total > free)
        return Fail(wxString::Format("The archive's files take %s bytes, but only %s bytes are free at \"%s\".",
                                     Bytes(plan.total), Bytes(free), destination) + kNothingExtracted);

    CExtraction extraction(m_durable);   // undoes everything unless committed
    if (!extraction.MakeFolders(FileSystem::NativePath(destination)))
        return Fail(wxString::Format("The folder \"%s\" cannot be created.", destination) + kNothingExtracted);

    std::uint64_t done = 0;
    bool cancelled = false;
    for (const SPlannedFile& file : plan.files) {
        const bool last = &file == &plan.files.back();
        std::uint64_t entryDone = 0;
        wxString failure;
        const auto onBytes = [&](std::size_t size) {
            entryDone += size;
            done += size;
            const bool finished = last && entryDone == file.entry->size;
            cancelled = m_progress->OnProgress(Util::Percent(done, plan.total, finished)) == Progress::PROGRESS_CANCEL;
            return !cancelled;
        };
        const EWritten written = WriteFile(reader, extraction, file, onBytes, failure);
        if (written == WRITTEN_FAILED)
            return Fail(failure + kNothingKept);
        if (written == WRITTEN_STOPPED || cancelled)
            break;
    }
    if (!extraction.Commit())
        return Fail(wxString::Format("The extracted files cannot take their names in \"%s\".", destination));
    return cancelled ? Result_Cancelled : Result_Done;
}

} // namespace Orsk::Zip
