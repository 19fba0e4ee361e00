#pragma once

#include <wx/stream.h>
#include <wx/string.h>

namespace Orsk::FileSystem {

// Writes a file under a temporary name beside its target; Commit makes the data durable and
// renames it over the target in one step, so nobody ever sees a half-written file at the
// target. Every failed write (a full disk included) puts the stream in error and makes Commit
// fail. Without a successful Commit (an error, a cancel, destruction) the temporary file is
// removed and an existing target stays as it was. Seekable, so that headers can be written
// last. Not for use from more than one thread at a time.
class CAtomicFileOutputStream : public wxOutputStream {
public:
    explicit CAtomicFileOutputStream(const wxString& target);
    ~CAtomicFileOutputStream() override;

    bool IsOk() const override;
    // Flushes, syncs, closes and renames into place; false (temporary removed) on any failure.
    // Without sync the data may not have reached the disk when a crash follows, so the target
    // may then be short: only for files that are checked before use and can be made again.
    bool Commit(bool sync = true);
    // Drops what was written; the target is left untouched.
    void Discard();

    const wxString& GetTargetPath() const { return m_target; }
    wxFileOffset GetLength() const override;
    bool IsSeekable() const override { return true; }

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override;
    wxFileOffset OnSysSeek(wxFileOffset pos, wxSeekMode mode) override;
    wxFileOffset OnSysTell() const override;

private:
    void CloseAndRemoveTemporary();

    wxString m_target;
    std::string m_temporary;
    int m_fd = -1;
};

} // namespace Orsk::FileSystem
