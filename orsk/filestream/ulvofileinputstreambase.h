#pragma once

#include <memory>

#include "orsk/filestream/ulvofilestreambase.h"
#include "orsk/stream/iinput.h"

class wxFFileInputStream;

namespace Orsk::FileStream {

class CMetaData;

// A file on disk opened for reading, as the raw and container streams share it. The
// stream can give up its operating-system file while it waits (Suspend) and take it up
// again where it left off (Resume).
class CUlvoFileInputStreamBase : public Stream::IInput, public CUlvoFileStreamBase {
public:
    // meta is filled by the derived stream and must outlive it.
    CUlvoFileInputStreamBase(const wxString& path, CMetaData* meta);
    ~CUlvoFileInputStreamBase() override;

    // The file stream is in good order and no failure has been recorded.
    bool IsOk() const override;
    IInput& Read(void* buffer, size_t n) override;
    size_t LastRead() const override { return m_lastRead; }
    int64_t Seek(int64_t position) override;
    int64_t Tell() const override;
    int64_t GetLength() const override;

    // Closes the file, keeping the position: 0, or 16 when closing fails.
    EResult Suspend();
    // Reopens a suspended file at its position: 0, 10 when it cannot be opened, 13 when
    // the position cannot be reached.
    EResult Resume();
    bool IsFileOpen() const;
    // The recorded failure, or else what the file stream last met: 0 nothing, 14 end of
    // file, 11 read error, 1 anything else.
    EResult GetReadResult() const;

protected:
    // The file itself, whatever the derived stream shows of it.
    bool FileOk() const;
    size_t FileRead(void* buffer, size_t n);
    int64_t FileSeek(int64_t position);
    int64_t FileTell() const;
    int64_t FileLength() const;

    // The whole file as a stream, header and trailer included, for the header readers.
    Stream::IInput& Raw() { return m_raw; }

    CMetaData& Meta() { return *m_meta; }
    // Name (without folder and extension) and modification time of the file.
    void FillNameAndTime();

private:
    class CRawView : public Stream::IInput {
    public:
        explicit CRawView(CUlvoFileInputStreamBase& owner) : m_owner(owner) {}
        bool IsOk() const override { return m_owner.FileOk(); }
        IInput& Read(void* buffer, size_t n) override;
        size_t LastRead() const override { return m_owner.m_lastRead; }
        int64_t Seek(int64_t position) override { return m_owner.FileSeek(position); }
        int64_t Tell() const override { return m_owner.FileTell(); }
        int64_t GetLength() const override { return m_owner.FileLength(); }

    private:
        CUlvoFileInputStreamBase& m_owner;
    };

    // The toolkit stream when its file is open, else null.
    wxFFileInputStream* Opened() const;

    std::unique_ptr<wxFFileInputStream> m_file;
    int64_t m_suspendedAt = 0;
    size_t m_lastRead = 0;
    CMetaData* m_meta;
    CRawView m_raw{*this};
};

} // namespace Orsk::FileStream
