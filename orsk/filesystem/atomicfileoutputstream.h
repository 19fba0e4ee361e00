#pragma once

#include <memory>
#include <string>
#include <wx/stream.h>
#include <wx/string.h>

#include "orsk/filesystem/atomic/replacetarget.h"

namespace Orsk::FileSystem {

class CTemporaryFile;

// Writes a file under a temporary name beside its target (a CTemporaryFile); Commit makes the data durable and
// renames it over the target in one step, so nobody ever sees a half-written file at the
// target. Every failed write (a full disk included) puts the stream in error and makes Commit
// fail. Without a successful Commit (an error, a cancel, destruction) the temporary file is
// removed and an existing target stays as it was. Seekable, so that headers can be written
// last. Not for use from more than one thread at a time.
//
// What is replaced depends on the mode. REPLACE_CONTENT (the default) changes only the
// content: a link at the target stays and the file it leads to is replaced, an existing file
// keeps its mode and owner, and a file that may not be written (read-only) is refused, as a
// plain open for writing would refuse it (the stream is then not ok). REPLACE_ENTRY replaces
// whatever is at the target, a link too, as a rename does.
class CAtomicFileOutputStream : public wxOutputStream {
public:
    using EReplace = FileSystem::EReplace;
    static constexpr EReplace REPLACE_CONTENT = FileSystem::REPLACE_CONTENT;
    static constexpr EReplace REPLACE_ENTRY = FileSystem::REPLACE_ENTRY;

    explicit CAtomicFileOutputStream(const wxString& target, EReplace replace = REPLACE_CONTENT);
    ~CAtomicFileOutputStream() override;

    bool IsOk() const override;
    // Flushes, syncs, closes and renames into place; false (temporary removed) on any failure.
    // Without sync the data may not have reached the disk when a crash follows, so the target
    // may then be short: only for files that are checked before use and can be made again.
    bool Commit(bool sync = true);
    // Drops what was written; the target is left untouched.
    void Discard();
    // Cuts the file written so far to length (what was written past it is dropped).
    bool Truncate(wxFileOffset length);

    const wxString& GetTargetPath() const { return m_target; }
    // The native path of the temporary file, for a last fix-up before Commit; empty when
    // there is none.
    const std::string& GetTemporaryPath() const;
    // The temporary file's descriptor, open for writing at any offset until Commit or
    // Discard; -1 when there is none.
    int GetDescriptor() const;
    wxFileOffset GetLength() const override;
    bool IsSeekable() const override { return true; }

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override;
    wxFileOffset OnSysSeek(wxFileOffset pos, wxSeekMode mode) override;
    wxFileOffset OnSysTell() const override;

private:
    wxString m_target;
    SReplaceTarget m_destination;   // the target, or the file its link leads to
    std::unique_ptr<CTemporaryFile> m_temporary;
};

} // namespace Orsk::FileSystem
