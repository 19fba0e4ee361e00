#pragma once

#include <cstdint>
#include <wx/filename.h>

namespace Orsk::FileSystem {

// A file on the local disk, named by its path; constructing one opens nothing.
class CFile {
public:
    CFile() = default;
    explicit CFile(const wxString& path);
    CFile(const CFile&) = default;
    CFile& operator=(const CFile&) = default;
    virtual ~CFile() = default;

    // Deletes the file on disk; true when it was deleted.
    virtual bool Remove();

    bool Exists() const;
    // The extension without the dot, as written.
    wxString GetExt() const;
    // The name without folder and extension.
    wxString GetName() const;
    // The name with its extension.
    wxString GetFullName() const;
    wxString GetFullPath() const;
    // The size in bytes; -1 when it cannot be read.
    std::int64_t GetSize() const;

private:
    wxFileName m_name;
};

} // namespace Orsk::FileSystem
