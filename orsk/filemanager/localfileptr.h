#pragma once

namespace Orsk::FileManager {

class CLocalFile;

// A counted reference to a local file; the last handle to go deletes the file. A handle
// always refers to a file: the default one refers to the shared empty file. Copies and
// releases may happen on different threads.
class CLocalFilePtr {
public:
    CLocalFilePtr();
    CLocalFilePtr(const CLocalFilePtr& other);
    CLocalFilePtr& operator=(const CLocalFilePtr& other);
    ~CLocalFilePtr();

    CLocalFile* Get() const { return m_file; }
    CLocalFile* operator->() const { return m_file; }
    CLocalFile& operator*() const { return *m_file; }
    // Whether another handle refers to the same file: someone else still works with it.
    bool IsShared() const;

private:
    friend class CLocalFile;

    // Takes over a file that has just been counted for this handle.
    explicit CLocalFilePtr(CLocalFile* counted) : m_file(counted) {}

    CLocalFile* m_file;
};

} // namespace Orsk::FileManager
