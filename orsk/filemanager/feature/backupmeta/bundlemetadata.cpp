/*
 * Writes and reads the list of files in a bundle, with what each depends on. For writing,
 * CreateNew makes the root, the setters and AddFile add to the XML tree alone, and Save writes it.
 * For reading, Load takes the root's numbers, then passes each element to ReadFileEntry, which
 * checks its paths and adds it to the list GetFiles returns. A running count of names, shared by
 * all entries, limits how much one document can list.
 */
#include "orsk/filemanager/feature/backupmeta/bundlemetadata.h"

#include <map>
#include <utility>

#include <wx/arrstr.h>
#include <wx/filename.h>

#include "orsk/filemanager/feature/backupmeta/xmlattribute.h"
#include "orsk/util/xml/xmlloader.h"

namespace Orsk::FileManager::Feature {

namespace {

const char* const kBundleRoot = "bundle";
const char* const kFileElement = "file";

wxString ToArchivePath(const wxString& path)
{
    wxString archive = path;
    archive.Replace(wxString(wxFileName::GetPathSeparator()), "/");
    return archive;
}

wxString FromArchivePath(const wxString& path)
{
    wxString local = path;
    local.Replace("/", wxString(wxFileName::GetPathSeparator()));
    return local;
}

// A path that must name a file inside the archive, read into the platform's form.
bool ReadPath(const wxString& text, wxString* path)
{
    // Checked in the archive's form, before conversion: afterwards a "\" from the text could not
    // be told from a separator on Windows. A refused path leaves the output untouched.
    if (!CBundleMetaData::IsSafeArchivePath(text))
        return false;
    *path = FromArchivePath(text);
    return true;
}

bool ReadPathAttribute(const wxXmlNode& element, const wxString& name, wxString* path)
{
    wxString text;
    return element.GetAttribute(name, &text) && ReadPath(text, path);
}

// The same check for attributes already gathered in a map, as ReadFileEntry does for the
// dependencies.
bool ReadPathAttribute(const std::map<wxString, wxString>& attributes, const wxString& name, wxString* path)
{
    const auto found = attributes.find(name);
    return found != attributes.end() && ReadPath(found->second, path);
}

} // namespace

CBundleMetaData::CBundleMetaData(const wxString& path) : m_path(path) {}

CBundleMetaData CBundleMetaData::CreateNew(const wxString& path)
{
    CBundleMetaData document(path);
    document.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, kBundleRoot));
    return document;
}

bool CBundleMetaData::IsSafeArchivePath(const wxString& path)
{
    // A "\" is refused on every platform, since it separates folders on Windows.
    if (path.empty() || path.StartsWith("/") || path.Contains("\\"))
        return false;
    // The '\0' turns escaping off, so every "/" splits. "a//b" fails for its empty part, and
    // "a/../b" fails although it would stay inside the archive.
    for (const wxString& part : wxSplit(path, '/', '\0'))
        if (part.empty() || part == "." || part == ".." || part.Contains(wxUniChar(0)))
            return false;
    return true;
}

// Appends the attribute without replacing one of the same name, so each setter is to be called
// once per document. Without a root it does nothing.
void CBundleMetaData::SetAttribute(const char* name, int value)
{
    if (GetRoot() != nullptr)
        GetRoot()->AddAttribute(name, wxString::Format("%d", value));
}

void CBundleMetaData::SetVersion(int value) { SetAttribute("version", value); }
void CBundleMetaData::SetContentVersion(int value) { SetAttribute("content_version", value); }
void CBundleMetaData::SetConversionCount(int value) { SetAttribute("conversionCount", value); }
// Written only for converted bundles; Load reads a missing attribute as 0, not converted.
void CBundleMetaData::SetConverted() { SetAttribute("isConverted", 1); }
void CBundleMetaData::SetIssueCount(int value) { SetAttribute("issueCount", value); }
void CBundleMetaData::SetProduct(int value) { SetAttribute("product", value); }
void CBundleMetaData::SetProductVersion(int value) { SetAttribute("product_version", value); }
void CBundleMetaData::SetSource(int value) { SetAttribute("source", value); }

// Adds to the XML tree only; GetFiles does not show the entry. Two dependencies are written as
// depCnt="2" with dep0 and dep1, the numbering ReadFileEntry expects.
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
    GetRoot()->AddChild(file);
}

// Returns false so that a caller can record the reason and stop in one statement.
bool CBundleMetaData::Fail(const wxString& error)
{
    m_error = error;
    return false;
}

// The entry joins m_files only after all its parts were read, so a refused entry leaves nothing
// half filled in the list.
bool CBundleMetaData::ReadFileEntry(const wxXmlNode& child, int& entries, const wxString& tooMany)
{
    SFile file;
    int count = 0;
    if (child.GetName() != kFileElement)
        return Fail(wxString::Format("The element \"%s\" is not a file entry.", child.GetName()));
    if (!ReadPathAttribute(child, "name", &file.name))
        return Fail("A file entry has no name, or one that leads outside the bundle.");
    if (!ReadIntAttribute(child, "depCnt", &count) || count < 0)
        return Fail(wxString::Format("The file entry \"%s\" has no valid dependency count.", file.name));
    // The entry needs count + 1 places, one for the file itself. With 49990 taken, a count of 9
    // fills the list to exactly 50000 and a count of 10 is refused. Comparing with the room left,
    // instead of adding first, keeps a huge count from overflowing.
    if (count >= kMaxEntries - entries)
        return Fail(tooMany);
    entries += count + 1;
    // The attributes by name, read once: a long list looked up attribute by attribute
    // would take time growing with its square.
    std::map<wxString, wxString> attributes;
    for (const wxXmlAttribute* attribute = child.GetAttributes(); attribute; attribute = attribute->GetNext())
        attributes.emplace(attribute->GetName(), attribute->GetValue());
    // Each number from 0 to count - 1 must be there; a "dep" attribute numbered beyond the count
    // is ignored.
    for (int i = 0; i < count; ++i) {
        wxString dependency;
        if (!ReadPathAttribute(attributes, wxString::Format("dep%d", i), &dependency))
            return Fail(wxString::Format("The file entry \"%s\" lacks dependency %d, or it leads "
                                         "outside the bundle.",
                                         file.name, i));
        file.dependencies.Add(dependency);
    }
    m_files.push_back(std::move(file));
    return true;
}

bool CBundleMetaData::Load()
{
    m_files.clear();
    m_error.clear();
    Util::CXmlLoader loader;
    if (loader.Load(m_path, *this) != Util::XML_LOADED)
        return Fail(loader.GetError());
    const wxXmlNode* root = GetRoot();
    if (root->GetName() != kBundleRoot)
        return Fail(wxString::Format("The root element is not \"%s\".", kBundleRoot));
    // These three must be present and numeric; the first that is not ends the load.
    for (const auto& [name, value] : {std::pair{"version", &m_version}, std::pair{"product", &m_product},
                                       std::pair{"source", &m_source}})
        if (!ReadIntAttribute(*root, name, value))
            return Fail(wxString::Format("The attribute \"%s\" is missing or not a number.", name));
    struct SOptional {
        const char* name;
        int* value;
        int absent;
    } optional[] = {
        {"product_version", &m_productVersion, -1}, {"content_version", &m_contentVersion, -1},
        {"isConverted", &m_isConverted, 0},         {"conversionCount", &m_conversionCount, 0},
        {"issueCount", &m_issueCount, 0},
    };
    // A value that cannot be read counts as absent. The default is assigned here, so a second Load
    // does not keep a number from the first.
    for (const SOptional& o : optional)
        if (!ReadIntAttribute(*root, o.name, o.value))
            *o.value = o.absent;

    // Skips text and comments before the first element, so a root holding only those counts as
    // listing no file.
    const wxXmlNode* child = root->GetChildren();
    while (child != nullptr && child->GetType() != wxXML_ELEMENT_NODE)
        child = child->GetNext();
    if (child == nullptr)
        return Fail("No file is listed.");
    const wxString tooMany =
        wxString::Format("The bundle lists too many entries (more than %d files and dependencies).", kMaxEntries);
    // Carried through all entries, so the limit holds for the document as a whole and not for each
    // file.
    int entries = 0;
    for (; child != nullptr; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (!ReadFileEntry(*child, entries, tooMany))
            return false;
    }
    return true;
}

bool CBundleMetaData::Save() const
{
    return wxXmlDocument::Save(m_path, 2);
}

} // namespace Orsk::FileManager::Feature
