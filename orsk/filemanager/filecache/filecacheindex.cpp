/*
 * Keeps one time per cached file name in two containers that must agree: a map for lookup by name
 * and a set of time and name pairs for lookup by age. Touch, RemoveEntry and Clear change both and
 * mark the index dirty, while Load fills both from XML and Save writes the map back. The dirty
 * flag falls only after a load or a successful save, so a failed save can be tried again.
 */
#include "orsk/filemanager/filecache/filecacheindex.h"

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include "orsk/filemanager/filecache/cachefilename.h"
#include "orsk/filemanager/filecache/filecacheresult.h"
#include "orsk/filesystem/atomicfileoutputstream.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/util/xml/xmlloader.h"

namespace Orsk::FileManager {

namespace {

// Save writes with these two formats, and Load joins the two attributes with a space before
// ParseTime reads them. ParseTime's own format must stay their combination, or each entry falls
// through to the slow parser.
const char* const kDateFormat = "%Y-%m-%d";
const char* const kTimeFormat = "%H:%M:%S";

bool IsAscii(const wxString& name)
{
    for (const wxUniChar c : name)
        if (c.GetValue() >= 128)
            return false;
    return true;
}

// The local date and time of an entry, as "date time"; -1 when it is not one.
std::time_t ParseTime(const wxString& text)
{
    // Both attempts demand that the parser stops at the very end, so a valid time followed by
    // other text is refused. The value is reset between them to drop what the first attempt may
    // have set.
    wxDateTime time;
    wxString::const_iterator end;
    // The program's own format first: the general parser is slow on a full index.
    if (!time.ParseFormat(text, wxS("%Y-%m-%d %H:%M:%S"), &end) || end != text.end()) {
        time = wxDateTime();
        if (!time.ParseDateTime(text, &end) || end != text.end())
            return -1;
    }
    return time.IsValid() ? time.GetTicks() : -1;
}

} // namespace

CFileCacheIndex::CFileCacheIndex(const wxString& path) : m_path(path) {}

// The name must not be in the index yet: emplace would keep the old time in the map but still add
// a second pair to the set. Both callers check first.
void CFileCacheIndex::Insert(const wxString& name, std::time_t time)
{
    m_entries.emplace(name, time);
    m_byAge.emplace(time, name);
}

void CFileCacheIndex::Touch(const wxString& name)
{
    const std::time_t now = wxDateTime::Now().GetTicks();
    auto entry = m_entries.find(name);
    if (entry == m_entries.end()) {
        Insert(name, now);
    } else if (entry->second != now) {
        // The set can only find the pair by its old time, so it is erased before the map's time is
        // overwritten.
        m_byAge.erase({entry->second, name});
        m_byAge.emplace(now, name);
        entry->second = now;
    }
    m_dirty = true;
}

void CFileCacheIndex::RemoveEntry(const wxString& name)
{
    auto entry = m_entries.find(name);
    if (entry != m_entries.end()) {
        m_byAge.erase({entry->second, name});
        m_entries.erase(entry);
    }
    m_dirty = true;
}

void CFileCacheIndex::Clear()
{
    m_entries.clear();
    m_byAge.clear();
    m_dirty = true;
}

std::time_t CFileCacheIndex::GetTime(const wxString& name) const
{
    auto entry = m_entries.find(name);
    return entry == m_entries.end() ? -1 : entry->second;
}

wxString CFileCacheIndex::GetOldest(const std::set<wxString>& except) const
{
    // The set orders by time, then name. With c at 90 and a and b at 100, leaving out c gives a.
    for (const auto& [time, name] : m_byAge)
        if (except.count(name) == 0)
            return name;
    return wxString();
}

ECacheIndexResult CFileCacheIndex::Load()
{
    wxLogNull quiet;
    m_entries.clear();
    m_byAge.clear();
    m_dirty = false;
    if (!FileSystem::FileExists(m_path))
        return INDEX_MISSING;
    wxXmlDocument document;
    // A document the loader refuses (too deep, a token too long) counts as no XML at all.
    if (Util::CXmlLoader().Load(m_path, document) != Util::XML_LOADED)
        return INDEX_NOT_XML;
    const wxXmlNode* root = document.GetRoot();
    wxString versionText;
    long version = 0;
    // ToLong accepts only a complete number, so a version such as "1x" counts as none.
    if (!root->GetAttribute(wxS("version"), &versionText) || !versionText.ToLong(&version, 10))
        return INDEX_NO_VERSION;
    if (version != 1)
        return INDEX_WRONG_VERSION;

    size_t taken = 0;
    for (const wxXmlNode* child = root->GetChildren(); child; child = child->GetNext()) {
        wxString name;
        wxString date;
        wxString time;
        if (!child->GetAttribute(wxS("name"), &name) || !child->GetAttribute(wxS("date"), &date) ||
            !child->GetAttribute(wxS("time"), &time))
            continue;
        if (name.length() > kMaxNameLength || !IsAscii(name) || !IsSafeCacheName(name))
            continue;
        const std::time_t when = ParseTime(date + wxS(" ") + time);
        if (when < 0)
            continue;
        // A repeated name is not inserted again, but it still counts towards the limit below.
        if (!Contains(name))
            Insert(name, when);
        if (++taken > kEntryLimit)
            break;
    }
    m_dirty = false;
    return INDEX_OK;
}

ECacheIndexResult CFileCacheIndex::Save()
{
    wxLogNull quiet;
    // An existing index that is write-protected is refused here, before a replacement is prepared.
    if (FileSystem::FileExists(m_path) && !wxFileName::IsFileWritable(m_path))
        return INDEX_WRITE_FAILED;

    wxXmlDocument document;
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, wxS("root"));
    root->AddAttribute(wxS("version"), wxS("1"));
    // The document owns the root from here on, and each node owns its children, so nothing is
    // deleted by hand.
    document.SetRoot(root);
    wxXmlNode* last = nullptr;
    size_t written = 0;
    for (const auto& [name, time] : m_entries) {
        if (!IsAscii(name) || !IsSafeCacheName(name))
            continue;
        const wxDateTime when(time);
        auto* entry = new wxXmlNode(wxXML_ELEMENT_NODE, wxS("entry"));
        entry->AddAttribute(wxS("date"), when.Format(kDateFormat));
        entry->AddAttribute(wxS("time"), when.Format(kTimeFormat));
        entry->AddAttribute(wxS("name"), name);
        // Appending walks the children; inserting after the last one does not.
        if (last)
            root->InsertChildAfter(entry, last);
        else
            root->AddChild(entry);
        last = entry;
        if (written++ > kEntryLimit)
            break;
    }

    FileSystem::CAtomicFileOutputStream out(m_path);
    // The order matters: Commit is reached only when the whole document was written.
    if (!out.IsOk() || !document.Save(out, 2) || !out.Commit())
        return INDEX_WRITE_FAILED;
    m_dirty = false;
    return INDEX_OK;
}

} // namespace Orsk::FileManager
