#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/arrstr.h>
#include <wx/filename.h>
#include <wx/string.h>

#include "orsk/filemanager/localfileptr.h"

namespace Orsk::FileManager {

// The local files one operation works on, in the order they were added until Sort. Filled
// from a view's selection, a drop or a folder; files that other systems leave in folders
// are left out of whatever a path or folder brings. Copies share the files.
class CLocalFileCollection {
public:
    enum EAddMode : int {
        ADD_TREE = 0,    // the path itself, or every file below a folder
        ADD_FOLDER = 1,  // every file directly inside a folder
    };
    enum ESortMode : int {
        SORT_BY_LOCATION = 0,  // by the bank and location stored in each file, then by name
        SORT_BY_NAME = 1,
    };

    // A position in a collection; dereferencing one at or past the end is a programming
    // error and throws std::out_of_range.
    class CIterator {
    public:
        CIterator(const CLocalFileCollection* collection, size_t index)
            : m_collection(collection), m_index(index)
        {
        }
        bool operator==(const CIterator& other) const { return m_index == other.m_index; }
        bool operator!=(const CIterator& other) const { return m_index != other.m_index; }
        CIterator& operator++()
        {
            ++m_index;
            return *this;
        }
        CLocalFilePtr operator*() const { return m_collection->At(m_index); }
        size_t GetIndex() const { return m_index; }

    private:
        const CLocalFileCollection* m_collection;
        size_t m_index;
    };

    CLocalFileCollection() = default;
    CLocalFileCollection(const CLocalFileCollection&) = default;
    CLocalFileCollection& operator=(const CLocalFileCollection&) = default;
    virtual ~CLocalFileCollection() = default;

    // Takes the other collection's files and flags in place of its own.
    void Assign(const CLocalFileCollection& other) { *this = other; }

    void Add(const CLocalFilePtr& file) { m_files.push_back(file); }
    // Appends a file for the path as it is: no existence check, no filter.
    void AddFile(const wxString& path);
    void AddFiles(const wxArrayString& paths);
    // Gathers files from a path (see EAddMode; hidden files and folders are not gathered)
    // and then leaves out system files from the whole collection.
    void AddPath(const wxString& path, int mode);
    // Each path in order: a folder as AddPath with ADD_TREE, an existing file as AddFile;
    // anything else is skipped.
    void AddPaths(const wxArrayString& paths);
    // Clears files and flags, then AddFiles.
    void Reset(const wxArrayString& paths);
    // Releases the files; the flags stay.
    void Clear() { m_files.clear(); }

    size_t Size() const { return m_files.size(); }
    CLocalFilePtr At(size_t index) const { return m_files.at(index); }
    CIterator Begin() const { return CIterator(this, 0); }
    CIterator End() const { return CIterator(this, m_files.size()); }
    CIterator begin() const { return Begin(); }
    CIterator end() const { return End(); }
    void Erase(const CIterator& position);

    // A file of exactly the same full path, case included, is already here.
    bool Contains(const CLocalFilePtr& file) const;
    void GetPaths(wxArrayString& paths) const;
    // The deepest folder all files share, to suggest to the user; the first file's folder
    // when they share none (files on different drives); empty for an empty collection.
    wxFileName GetCommonFolder() const;
    // SORT_BY_NAME by name; any other mode by location, opening files to read it. Files
    // with no stored bank or location, or that cannot be opened, come last.
    void Sort(int mode);

    bool IsFromPath() const { return m_fromPath; }
    // Marks the collection as filled from a path: the session's download of it then goes
    // through the bank download's dialog, which asks for the files when there are none.
    void SetFromPath(bool fromPath) { m_fromPath = fromPath; }
    void SetExtracted(bool extracted) { m_extracted = extracted; }
    bool IsExtracted() const { return m_extracted; }

private:
    void RemoveSystemFiles();

    std::vector<CLocalFilePtr> m_files;
    bool m_fromPath = false;
    bool m_extracted = false;
};

} // namespace Orsk::FileManager
