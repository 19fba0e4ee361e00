#pragma once

#include <array>
#include <vector>

#include <wx/string.h>
#include <wx/xml/xml.h>

namespace Orsk::FileManager::Feature {

// The "meta.xml" document at the root of a backup archive: a root "backup" with eight
// integer attributes that say which instrument, OS and content version the backup came
// from and which program wrote it, and one child "partition" for each partition of that
// instrument in its order, named: the programs of the archive name their sounds' partitions
// by those numbers, which the units of one model number otherwise across their systems.
// Archives of earlier versions have no children; readers that know none ignore them.
class CBackupMetaData : public wxXmlDocument {
public:
    enum EValue : int {
        FILE_VERSION = 0,
        BACKUP_FORMAT_VERSION = 1,
        PRODUCT_ID = 2,
        PRODUCT_VERSION = 3,          // the OS version times 100 when the backup was made
        PRODUCT_BUILD = 4,
        PRODUCT_CONTENT_VERSION = 5,
        MANAGER_VERSION = 6,
        MANAGER_BUILD = 7,
        VALUE_COUNT = 8,
    };

    static constexpr int kFileVersion = 1;
    static constexpr int kBackupFormatVersion = 1;
    static constexpr int kUnset = -1;

    // A document for reading the file at path: no root, every value unset.
    explicit CBackupMetaData(const wxString& path);
    // A new document to be written to path: the root "backup" with "file_version" 1.
    static CBackupMetaData CreateNew(const wxString& path);

    CBackupMetaData(CBackupMetaData&&) = default;

    // Stores the value and appends its attribute to the root; each value is set once.
    // Indexes outside 0 to 7 are ignored.
    void Set(int index, int value);
    // The value, kUnset when it was never set or loaded (or the index is out of range).
    int Get(int index) const;
    // Appends a child "partition" for each name, in order; once per document.
    void SetPartitions(const std::vector<wxString>& names);
    // The names of the instrument's partitions by their numbers; empty where the document
    // names none, or leaves one unnamed.
    const std::vector<wxString>& GetPartitions() const { return m_partitions; }

    // True when the file is UTF-8 XML whose root is "backup" with all eight attributes, each
    // a decimal integer, and a "file_version" of 1. Attribute order does not matter. The
    // document is read through the program's XML loader, which refuses hostile nesting and
    // sizes before any tree is built.
    bool Load();
    // Why the last Load failed, as a sentence for the user; empty after a successful one.
    const wxString& GetError() const { return m_error; }
    // Writes the document to its path, indented by two spaces.
    bool Save() const;

    const wxString& GetPath() const { return m_path; }
    // The attribute name of a value.
    static wxString GetAttributeName(int index);
    // Where the document of an unpacked backup folder is: folder/"meta.xml".
    static wxString PathIn(const wxString& folder);

private:
    wxString m_path;
    wxString m_error;
    std::array<int, VALUE_COUNT> m_values;
    std::vector<wxString> m_partitions;
};

} // namespace Orsk::FileManager::Feature
