/*
 * Reads and writes the XML document that lists a bundle's files and their dependencies. To write,
 * CreateNew supplies the root, the setters and AddFile hang attributes and elements on it, and
 * Save stores the document. To read, Load fills the member values and m_files from the stored XML.
 * The two directions meet only in the XML: the setters and AddFile leave the members alone. Paths
 * are kept with "/" in the document and with the platform's separator in memory.
 */
#include "orsk/filemanager/feature/bundlemetadata.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/arrstr.h>

#include "orsk/filemanager/feature/xmlattribute.h"

namespace Orsk::FileManager::Feature {

namespace {

// Written by CreateNew and AddFile and demanded by Load, so a changed name makes existing
// documents unreadable.
const char* const kRootName = "bundle";
const char* const kFileElement = "file";

wxString ToArchivePath(const wxString& path)
{
    wxString archive = path;
    archive.Replace(wxString(wxFileName::GetPathSeparator()), "/");
    return archive;
}

// Runs after IsSafeArchivePath has refused backslashes, so each separator in the result comes from
// a "/".
wxString FromArchivePath(const wxString& path)
{
    wxString local = path;
    local.Replace("/", wxString(wxFileName::GetPathSeparator()));
    return local;
}

// An attribute that must name a file inside the archive, read into the platform's form.
bool ReadPathAttribute(const wxXmlNode& element, const wxString& name, wxString* path)
{
    wxString text;
    if (!element.GetAttribute(name, &text) || !CBundleMetaData::IsSafeArchivePath(text))
        return false;
    *path = FromArchivePath(text);
    return true;
}

} // namespace

CBundleMetaData::CBundleMetaData(const wxString& path) : m_path(path) {}

// The document owns the new root node. Nothing reaches the disk before Save, and Load will want a
// version, a product, a source and at least one file in it.
CBundleMetaData CBundleMetaData::CreateNew(const wxString& path)
{
    CBundleMetaData document(path);
    document.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, kRootName));
    return document;
}

// Accepts relative paths with "/" between non-empty parts: "a/b.x" passes, while "/a", "a//b",
// "a/../b" and "a\b" are refused.
bool CBundleMetaData::IsSafeArchivePath(const wxString& path)
{
    if (path.empty() || path.StartsWith("/") || path.Contains("\\"))
        return false;
    // The '\0' switches off wxSplit's escape character, which would otherwise be the backslash.
    for (const wxString& part : wxSplit(path, '/', '\0'))
        if (part.empty() || part == "." || part == ".." || part.Contains(wxUniChar(0)))
            return false;
    return true;
}

// AddAttribute appends without looking for an earlier attribute of that name, so set each value
// once per document. Without a root the call does nothing.
void CBundleMetaData::SetAttribute(const char* name, int value)
{
    if (GetRoot() != nullptr)
        GetRoot()->AddAttribute(name, wxString::Format("%d", value));
}

void CBundleMetaData::SetVersion(int value) { SetAttribute("version", value); }
void CBundleMetaData::SetContentVersion(int value) { SetAttribute("content_version", value); }
void CBundleMetaData::SetConversionCount(int value) { SetAttribute("conversionCount", value); }
void CBundleMetaData::SetConverted() { SetAttribute("isConverted", 1); }
void CBundleMetaData::SetIssueCount(int value) { SetAttribute("issueCount", value); }
void CBundleMetaData::SetProduct(int value) { SetAttribute("product", value); }
void CBundleMetaData::SetProductVersion(int value) { SetAttribute("product_version", value); }
void CBundleMetaData::SetSource(int value) { SetAttribute("source", value); }

// Two dependencies give depCnt="2" with dep0 and dep1, the numbering Load counts through. Names
// are not checked here, but Load refuses a document with a path that IsSafeArchivePath rejects.
void CBundleMetaData::AddFile(const wxString& name, const wxArrayString& dependencies)
{
    if (GetRoot() == nullptr)
        return;
    auto* file = new wxXmlNode(wxXML_ELEMENT_NODE, kFileElement);
    file->AddAttribute("name", ToArchivePath(name));
    file->AddAttribute("depCnt", wxString::Format("%zu", dependencies.size()));
    for (size_t i = 0; i < dependencies.size(); ++i)
        file->AddAttribute(wxString::Format("dep%d", static_cast<int>(i)),
                           ToArchivePath(dependencies[i]));
    // The root takes ownership of the node.
    GetRoot()->AddChild(file);
}

// After a false result m_files may hold the files read before the bad element, so use it only
// after true.
bool CBundleMetaData::Load()
{
    m_files.clear();
    // A damaged document is reported through the result, not through the toolkit's log.
    wxLogNull quiet;
    if (!wxFileName::FileExists(m_path) || !wxXmlDocument::Load(m_path, "UTF-8"))
        return false;
    const wxXmlNode* root = GetRoot();
    if (root == nullptr || root->GetName() != kRootName)
        return false;
    if (!ReadIntAttribute(*root, "version", &m_version) ||
        !ReadIntAttribute(*root, "product", &m_product) ||
        !ReadIntAttribute(*root, "source", &m_source))
        return false;
    struct SOptional {
        const char* name;
        int* value;
        int absent;
    } optional[] = {
        {"product_version", &m_productVersion, -1}, {"content_version", &m_contentVersion, -1},
        {"isConverted", &m_isConverted, 0},         {"conversionCount", &m_conversionCount, 0},
        {"issueCount", &m_issueCount, 0},
    };
    // Absent values are written explicitly, so a second Load keeps nothing from the first.
    for (const SOptional& o : optional)
        if (!ReadIntAttribute(*root, o.name, o.value))
            *o.value = o.absent;

    // Text and comment nodes may precede the first element. A root without any element fails, as a
    // bundle must list a file.
    const wxXmlNode* child = root->GetChildren();
    while (child != nullptr && child->GetType() != wxXML_ELEMENT_NODE)
        child = child->GetNext();
    if (child == nullptr)
        return false;
    // From here a single element that is not a well-formed file entry fails the whole document.
    for (; child != nullptr; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        SFile file;
        int count = 0;
        if (child->GetName() != kFileElement || !ReadPathAttribute(*child, "name", &file.name) ||
            !ReadIntAttribute(*child, "depCnt", &count) || count < 0)
            return false;
        // A depCnt of 2 demands dep0 and dep1; a dep2 beyond the count is not read.
        for (int i = 0; i < count; ++i) {
            wxString dependency;
            if (!ReadPathAttribute(*child, wxString::Format("dep%d", i), &dependency))
                return false;
            file.dependencies.Add(dependency);
        }
        m_files.push_back(std::move(file));
    }
    return true;
}

bool CBundleMetaData::Save() const
{
    // The 2 is the indentation step for nested elements.
    return wxXmlDocument::Save(m_path, 2);
}

} // namespace Orsk::FileManager::Feature
