/*
 * Writes and reads the document that tells where a backup came from. For writing, CreateNew gives
 * the document its root, Set and SetPartitions fill both the XML tree and the members, and Save
 * writes the tree out. For reading, Load parses the file into the tree and copies the checked
 * values into the members, which the getters answer from. Without a root, Set and SetPartitions do
 * nothing.
 */
#include "orsk/filemanager/feature/backupmeta/backupmetadata.h"

#include <wx/filename.h>

#include "orsk/filemanager/feature/backupmeta/xmlattribute.h"
#include "orsk/util/xml/xmlloader.h"

namespace Orsk::FileManager::Feature {

namespace {

const char* const kFileName = "meta.xml";
const char* const kBackupRoot = "backup";
const char* const kPartition = "partition";
const char* const kPartitionName = "name";

// Indexed by EValue, so the order here must follow that enum: Set, Load and GetAttributeName all
// pair a name with its value by position.
const char* const kAttributeNames[CBackupMetaData::VALUE_COUNT] = {
    "file_version",           "backup_format_version",   "product_id",
    "product_version",        "product_build",           "product_content_version",
    "manager_version",        "manager_build",
};

bool IsIndex(int index)
{
    return index >= 0 && index < CBackupMetaData::VALUE_COUNT;
}

} // namespace

CBackupMetaData::CBackupMetaData(const wxString& path) : m_path(path)
{
    // The array has no initializer of its own; without this, Get would return indeterminate
    // numbers before the first Set or Load.
    m_values.fill(kUnset);
}

CBackupMetaData CBackupMetaData::CreateNew(const wxString& path)
{
    CBackupMetaData document(path);
    // The document takes ownership of the root node and deletes it.
    document.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, kBackupRoot));
    document.Set(FILE_VERSION, kFileVersion);
    return document;
}

wxString CBackupMetaData::PathIn(const wxString& folder)
{
    return folder + wxFileName::GetPathSeparator() + kFileName;
}

wxString CBackupMetaData::GetAttributeName(int index)
{
    return IsIndex(index) ? wxString(kAttributeNames[index]) : wxString();
}

void CBackupMetaData::Set(int index, int value)
{
    if (!IsIndex(index) || GetRoot() == nullptr)
        return;
    m_values[index] = value;
    // AddAttribute appends without looking for an attribute of that name, so a second Set of one
    // index would write the name twice.
    GetRoot()->AddAttribute(kAttributeNames[index], wxString::Format("%d", value));
}

int CBackupMetaData::Get(int index) const
{
    return IsIndex(index) ? m_values[index] : kUnset;
}

void CBackupMetaData::SetPartitions(const std::vector<wxString>& names)
{
    if (GetRoot() == nullptr)
        return;
    m_partitions = names;
    // Children are appended after the last: the partitions keep their order.
    wxXmlNode* last = nullptr;
    for (const wxString& name : names) {
        auto* child = new wxXmlNode(wxXML_ELEMENT_NODE, kPartition);
        child->AddAttribute(kPartitionName, name);
        // Linking behind the last node spares AddChild's walk over all children for each name.
        if (last)
            last->SetNext(child);
        else
            GetRoot()->AddChild(child);
        last = child;
    }
}

bool CBackupMetaData::Load()
{
    // Emptied first so that a failed Load does not leave values of an earlier one behind.
    m_values.fill(kUnset);
    m_partitions.clear();
    m_error.clear();
    Util::CXmlLoader loader;
    if (loader.Load(m_path, *this) != Util::XML_LOADED) {
        m_error = loader.GetError();
        return false;
    }
    const wxXmlNode* root = GetRoot();
    if (root->GetName() != kBackupRoot) {
        m_error = wxString::Format("The root element is not \"%s\".", kBackupRoot);
        return false;
    }
    // Stops at the first bad attribute; the values before it stay set, so only a true result
    // vouches for them.
    for (int index = 0; index < VALUE_COUNT; ++index) {
        if (!ReadIntAttribute(*root, kAttributeNames[index], &m_values[index])) {
            m_error = wxString::Format("The attribute \"%s\" is missing or not a number.",
                                       kAttributeNames[index]);
            return false;
        }
    }
    if (m_values[FILE_VERSION] != kFileVersion) {
        m_error = wxString::Format("The file version %d is not supported.", m_values[FILE_VERSION]);
        return false;
    }
    // A list with a partition unnamed says no number for sure: the archive counts as one
    // that names none, as the earlier ones.
    for (const wxXmlNode* child = root->GetChildren(); child; child = child->GetNext()) {
        // Text, comments and elements of other names are passed over, not refused.
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != kPartition)
            continue;
        wxString name;
        if (!child->GetAttribute(kPartitionName, &name)) {
            // Dropping one name would shift those after it: with the second of three unnamed, the
            // third would be read as number 1 instead of 2.
            m_partitions.clear();
            break;
        }
        m_partitions.push_back(name);
    }
    return true;
}

bool CBackupMetaData::Save() const
{
    return wxXmlDocument::Save(m_path, 2);
}

} // namespace Orsk::FileManager::Feature
