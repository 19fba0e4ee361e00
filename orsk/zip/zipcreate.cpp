#include <algorithm>
#include <vector>
#include <wx/wfstream.h>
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
#include "orsk/zip/zipreader.h"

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

// The toolkit converts times to the zip format only up to early 2038 (32-bit seconds);
// entries of later times are written with a stand-in and get their time afterwards.
bool IsLate(const wxDateTime& time)
{
    static const wxDateTime kToolkitLimit(time_t(0x7FFFFFFE));
    return time.IsValid() && time > kToolkitLimit;
}

// The zip (DOS) date in the high half and time in the low half, local time.
std::uint32_t ToDOSTime(const wxDateTime& time)
{
    const wxDateTime::Tm tm = time.GetTm();
    return std::uint32_t(tm.year - 1980) << 25 | std::uint32_t(tm.mon + 1) << 21 | std::uint32_t(tm.mday) << 16
           | std::uint32_t(tm.hour) << 11 | std::uint32_t(tm.min) << 5 | std::uint32_t(tm.sec / 2);
}

// Writes the times of late entries into their local and central headers.
bool WriteLateTimes(const std::string& archive, const std::vector<SSourceFile>& sources)
{
    wxFile file;
    if (!file.Open(wxString(archive.c_str(), wxConvFile), wxFile::read_write))
        return false;
    std::vector<SZipEntry> entries;
    {
        wxFileInputStream input(file);
        CZipReader reader(input);
        if (!reader.ReadDirectory() || reader.GetEntries().size() != sources.size())
            return false;
        entries = reader.GetEntries();
    }
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (!IsLate(sources[i].time))
            continue;
        const std::uint32_t dos = ToDOSTime(sources[i].time);
        const unsigned char bytes[4] = {std::uint8_t(dos), std::uint8_t(dos >> 8),
                                        std::uint8_t(dos >> 16), std::uint8_t(dos >> 24)};
        for (const std::uint64_t at : {entries[i].localHeaderOffset + 10, entries[i].centralHeaderOffset + 12}) {
            if (file.Seek(static_cast<wxFileOffset>(at)) == wxInvalidOffset || file.Write(bytes, 4) != 4)
                return false;
        }
    }
    return file.Close();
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
        const wxDateTime time = ClampToDOSRange(FileSystem::GetModificationTime(path));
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
            const wxDateTime entryTime = IsLate(source.time) ? wxDateTime(1, wxDateTime::Jan, 1980) : source.time;
            auto* entry = new wxZipEntry(source.name, entryTime, static_cast<wxFileOffset>(source.size));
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
    const bool late = std::any_of(sources.begin(), sources.end(),
                                  [](const SSourceFile& source) { return IsLate(source.time); });
    if (late && !WriteLateTimes(output.GetTemporaryPath(), sources))
        return Fail(writeError);
    if (!output.Commit())
        return Fail(writeError);
    return Result_Done;
}

} // namespace Orsk::Zip
