#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <wx/arrstr.h>
#include <wx/string.h>

#include "orsk/zip/izip.h"

class wxDateTime;

namespace Orsk::Zip {

// Extracts an archive into a folder and creates one from a list of files (backups, bundles),
// reporting progress to an IZip and stopping when it asks to cancel. Entries are stored
// without compression; a one-byte extra field keeps file times exact to the second, which the
// zip format's two-second times would not. Every file written (the archive, each extracted
// file) goes to a temporary name first and appears under its name only when complete.
class CZipArchive {
public:
    enum EResult {
        Result_Done = 0,
        Result_Failed = 1,
        Result_Cancelled = 2,
    };

    // progress is required and not owned.
    CZipArchive(const wxString& archivePath, IZip* progress);

    // Extracts every file entry below destination (made when missing), all or nothing: a
    // failure or a refusal removes every file and folder the extraction made and leaves what
    // was there before as it was. Before anything is written the whole directory is checked:
    // an entry whose name could lead outside the destination (a ".." part, an absolute path, a
    // drive prefix), an encrypted entry or an unsupported method fails the extraction, and so
    // does an entry whose path would pass through a symbolic link already in the destination
    // (or end at one): nothing is ever written through a link. So does an archive that could
    // fill the disk: entries whose data overlap each other or the directory, an entry that
    // declares more than it can hold (see kMaxExpansion), files that together declare more
    // than the free space at destination; and an entry whose data turn out longer than it
    // declared stops the extraction. Folder and symbolic-link entries are skipped. A cancel
    // keeps the files completed so far and drops the one in progress.
    EResult Extract(const wxString& destination);
    // Extract, on a thread of its own: the calling thread only hands the progress to the
    // IZip, at least once and then whenever kProgressInterval has passed, so that it stays
    // free for other work (a window's events) while the disk is busy. Its cancel reaches the
    // extraction at its next block; a cancel answered once every file was written keeps them
    // and says cancelled, as Extract does.
    EResult ExtractOnWorker(const wxString& destination);
    static constexpr int kProgressIntervalMs = 20;

    // Writes one stored entry per file, named by its path relative to baseFolder (every file
    // must lie below it), with the file's modification time (held within the zip format's
    // years, 1980 to 2107). An existing archive is replaced
    // only when the new one is complete; after a failure or cancel it stays as it was.
    // Archives that reach 4 GiB are written in the Zip64 format.
    EResult Create(const wxArrayString& files, const wxString& baseFolder);

    // The time held within what the zip format can store (1980-01-01 00:00:00 to 2107-12-31
    // 23:59:58, local time); an invalid time stays invalid.
    static wxDateTime ClampToDOSRange(const wxDateTime& time);

    // Tells the free bytes on the file system of a folder that may not exist yet; FreeSpaceAt
    // unless replaced (tests need not fill a disk to meet a full one).
    using FreeSpaceProbe = std::function<std::uint64_t(const wxString& folder)>;
    void SetFreeSpaceProbe(FreeSpaceProbe probe) { m_freeSpace = std::move(probe); }
    // The most files an extraction takes: an archive of more file entries is refused before
    // anything is written (what it is for cannot hold them). No limit unless set.
    void SetMaxFiles(std::size_t maxFiles) { m_maxFiles = maxFiles; }
    // Whether each extracted file waits for the disk before it takes its name (the default).
    // A work folder of the program's own, which the journal of temporaries removes after a
    // crash and nobody keeps, need not: each wait costs more than writing the file.
    void SetDurable(bool durable) { m_durable = durable; }

    static wxString GetResultText(EResult result);
    // What went wrong in the last failed operation.
    const wxString& GetErrorDetail() const { return m_errorDetail; }

private:
    EResult Fail(const wxString& detail);

    wxString m_archivePath;
    IZip* m_progress;
    FreeSpaceProbe m_freeSpace;
    std::size_t m_maxFiles = SIZE_MAX;
    bool m_durable = true;
    wxString m_errorDetail;
};

} // namespace Orsk::Zip
