#pragma once

#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>
#include <wx/xml/xml.h>

namespace Orsk::FileManager::Feature {

// The "meta.xml" document at the root of a bundle archive: a root "bundle" saying which
// model and software made the bundle and whether the program converter did, and one "file"
// element per listed file with the files it depends on. Paths inside the archive are written
// with "/" and held with the platform's separator.
class CBundleMetaData : public wxXmlDocument {
public:
    struct SFile {
        wxString name;
        wxArrayString dependencies;
    };

    // The most files and dependencies that one document may name, counted together. A whole
    // instrument's programs with every sound they use stay far below it; the bound keeps
    // what a hostile document can make every reader above hold and walk.
    static constexpr int kMaxEntries = 50000;

    // A document to be read from path; nothing read yet.
    explicit CBundleMetaData(const wxString& path);
    // A new document for path with an empty root "bundle".
    static CBundleMetaData CreateNew(const wxString& path);

    CBundleMetaData(CBundleMetaData&&) = default;

    // Reads the document. False at the first violation: no root "bundle"; "version",
    // "product" or "source" missing or not a number; no child; a child other than "file";
    // a file without "name" or "depCnt", or with fewer "dep<i>" than it counts; a name or
    // dependency that is not a relative path below the archive's root (empty, ".", ".."
    // components, a leading "/", a "\"); more than kMaxEntries names. The document is read through the program's XML
    // loader, which refuses hostile nesting and sizes before any tree is built. Entries read
    // before a violation stay in the list.
    bool Load();
    // Why the last Load failed, as a sentence for the user; empty after a successful one.
    const wxString& GetError() const { return m_error; }
    // Writes the document, indented by two spaces, as UTF-8 XML 1.0.
    bool Save() const;

    // Appends a "file" element with the name and its dependencies.
    void AddFile(const wxString& name, const wxArrayString& dependencies);

    // Setters add their attribute to the root; they do not change the values Load read.
    void SetVersion(int value);
    void SetContentVersion(int value);
    void SetConversionCount(int value);
    void SetConverted();
    void SetIssueCount(int value);
    void SetProduct(int value);
    void SetProductVersion(int value);
    void SetSource(int value);

    int GetVersion() const { return m_version; }
    int GetProduct() const { return m_product; }
    int GetProductVersion() const { return m_productVersion; }
    int GetContentVersion() const { return m_contentVersion; }
    int GetSource() const { return m_source; }
    bool IsConverted() const { return m_isConverted != 0; }
    int GetConversionCount() const { return m_conversionCount; }
    int GetIssueCount() const { return m_issueCount; }
    const std::vector<SFile>& GetFiles() const { return m_files; }
    const wxString& GetPath() const { return m_path; }

    // True when the archive path names a place strictly below the archive's root.
    static bool IsSafeArchivePath(const wxString& path);

private:
    void SetAttribute(const char* name, int value);
    bool Fail(const wxString& error);
    // Reads one file entry and its dependencies, entries counting those read before; fails
    // with tooMany once they pass the most a bundle may list.
    bool ReadFileEntry(const wxXmlNode& child, int& entries, const wxString& tooMany);

    wxString m_path;
    wxString m_error;
    int m_isConverted = 0;
    int m_conversionCount = 0;
    int m_issueCount = 0;
    int m_version = 0;
    int m_product = 0;
    int m_productVersion = 0;
    int m_contentVersion = 0;
    int m_source = -1;
    std::vector<SFile> m_files;
};

} // namespace Orsk::FileManager::Feature
