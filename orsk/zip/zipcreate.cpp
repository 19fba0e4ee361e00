#include <vector>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/zipstrm.h>

#include "orsk/filesystem/atomicfileoutputstream.h"
#include "orsk/filesystem/file.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/util/util.h"
#include "orsk/zip/entryname.h"
#include "orsk/zip/ziparchive.h"

namespace Orsk::Zip {

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
constexpr int kStoredLevel = 0;
constexpr int kFileMode = 0644;

struct SSourceFile {
    wxString path;
    wxString name;
    std::uint64_t size;
    wxDateTime time;
};

// The archive needs the Zip64 format once a size, an offset or the entry count no longer fits
// the classic fields. The toolkit's classic writer does not fail cleanly there: it reports
// success and leaves a broken archive, so the decision is made before writing.
bool NeedsZip64(const std::vector<SSourceFile>& files)
{
    constexpr std::uint64_t kClassicLimit = 0xFFFFFFFF;
    constexpr std::uint64_t kHeaderAllowance = 30 + 46 + 64;   // both headers and extra fields
    std::uint64_t bytes = 0;
    for (const SSourceFile& file : files)
        bytes += file.size + kHeaderAllowance + 2 * file.name.utf8_str().length();
    return files.size() >= 0xFFFF || bytes >= kClassicLimit;
}

// Reads exactly size bytes; false when the file ends early or cannot be read.
bool ReadFully(wxFile& file, char* buffer, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = file.Read(buffer, size);
        if (n <= 0)
            return false;
        buffer += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

CZipArchive::EResult CZipArchive::Create(const wxArrayString& files, const wxString& baseFolder)
{
    wxLogNull quiet;   // failures are reported through the result, never as log messages
    m_errorDetail.clear();

    wxFileName base = wxFileName::DirName(baseFolder);
    base.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    std::vector<SSourceFile> sources;
    std::uint64_t total = 0;
    for (const wxString& path : files) {
        wxFileName relative(path);
        relative.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
        wxString name;
        if (!relative.MakeRelativeTo(base.GetPath()) || !SafeRelativePath(relative.GetFullPath(wxPATH_UNIX), name)
            || name.empty())
            return Fail(wxString::Format("The file \"%s\" does not lie below \"%s\".", path, baseFolder));
        const std::int64_t size = FileSystem::CFile(path).GetSize();
        const wxDateTime time = FileSystem::GetModificationTime(path);
        if (size < 0 || !time.IsValid())
            return Fail(wxString::Format("The file \"%s\" cannot be read.", path));
        sources.push_back({path, name, static_cast<std::uint64_t>(size), time});
        total += static_cast<std::uint64_t>(size);
    }

    FileSystem::CAtomicFileOutputStream output(m_archivePath);
    if (!output.IsOk())
        return Fail(wxString::Format("The archive \"%s\" cannot be created.", m_archivePath));
    const wxString writeError = wxString::Format("The archive \"%s\" cannot be written (the disk may be full).", m_archivePath);

    std::vector<char> buffer(kBlockSize);
    std::uint64_t done = 0;
    {
        wxZipOutputStream zip(output, kStoredLevel, wxConvUTF8);
        if (NeedsZip64(sources))
            zip.SetFormat(wxZIP_FORMAT_ZIP64);
        for (const SSourceFile& source : sources) {
            wxFile file;
            if (!file.Open(source.path, wxFile::read))
                return Fail(wxString::Format("The file \"%s\" cannot be opened.", source.path));
            auto* entry = new wxZipEntry(source.name, source.time, static_cast<wxFileOffset>(source.size));
            entry->SetMethod(wxZIP_METHOD_STORE);
            // Marked as made on Unix with a file mode, so that unzip takes UTF-8 names as they
            // are instead of converting them from a DOS code page.
            entry->SetSystemMadeBy(wxZIP_SYSTEM_UNIX);
            entry->SetMode(kFileMode);
            SetEntryTimeExtra(*entry, source.time);
            if (!zip.PutNextEntry(entry))
                return Fail(writeError);

            const bool last = &source == &sources.back();
            std::uint64_t left = source.size;
            do {
                const std::size_t block = std::size_t(std::min<std::uint64_t>(left, kBlockSize));
                if (!ReadFully(file, buffer.data(), block))
                    return Fail(wxString::Format("The file \"%s\" cannot be read (it may have changed meanwhile).", source.path));
                if (!zip.Write(buffer.data(), block).IsOk() || !output.IsOk())
                    return Fail(writeError);
                left -= block;
                done += block;
                if (m_progress->OnProgress(Util::Percent(done, total, last && left == 0)) != 0)
                    return Result_Cancelled;   // the archive is dropped, an older one stays
            } while (left > 0);
        }
        if (!zip.Close() || !output.IsOk())
            return Fail(writeError);
    }
    if (!output.Commit())
        return Fail(writeError);
    return Result_Done;
}

} // namespace Orsk::Zip
