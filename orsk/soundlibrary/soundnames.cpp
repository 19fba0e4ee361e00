/*
 * Turns sound ids back into names through two maps, piano and sample, keyed by the hash of the
 * name. The first Get builds the tables from the factory rows and then learns the names in the
 * cache file; later names come in through Learn or Register and end in RegisterNarrowLocked, which
 * stores the text and points the map at it. Methods ending in Locked expect the caller to hold
 * m_mutex, which is not recursive, so code under it must not call the public methods that lock.
 * SaveCache writes back the learned names at application exit, unless loading left a file that has
 * to be kept.
 */
#include "orsk/soundlibrary/soundnames.h"

#include <algorithm>

#include <wx/log.h>
#include <wx/xml/xml.h>

#include "orsk/appexit/appexit.h"
#include "orsk/filesystem/atomicfileoutputstream.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/soundlibrary/builtinsoundnames.h"
#include "orsk/soundlibrary/soundfilename.h"
#include "orsk/util/util.h"
#include "orsk/util/xml/xmlloader.h"

namespace Orsk::SoundLibrary {

namespace {

const char* const kCacheFileName = "sniffed_names.xml";
// Indexed by EKind, so the order must follow its values: 0 is piano, 1 is sample.
const char* const kKindTexts[2] = {"piano", "sample"};
const char* const kAsideSuffix = ".broken";

bool IsKind(int kind) { return kind == CSoundNames::KIND_PIANO || kind == CSoundNames::KIND_SAMPLE; }

std::string Narrow(const wxString& name)
{
    const wxScopedCharBuffer utf8 = name.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

bool IsAscii(const wxString& text)
{
    return std::all_of(text.begin(), text.end(), [](wxUniChar c) { return c.GetValue() < 128; });
}

// Writes the learned names when the application exits.
class CSaveOnExit : public CAppExit {
public:
    void OnAppExit() override { CSoundNames::Get().SaveCache(); }
};

} // namespace

CSoundNames::CSoundNames()
{
    InsertBuiltIns();
}

// The load runs on names directly, since a call to Get from inside call_once would wait on itself.
// The hook is built after the tables and is therefore destroyed before them.
CSoundNames& CSoundNames::Get()
{
    static CSoundNames names;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        static CSaveOnExit hook;
        names.LoadCache();
    });
    return names;
}

// Only pointers are stored, so the rows must live as long as the process. Where two rows hash
// alike, emplace keeps the first.
void CSoundNames::InsertBuiltIns()
{
    for (const char* row : kBuiltInPianoNames)
        m_tables[KIND_PIANO].emplace(Util::HashString(row), row);
    for (const char* row : kBuiltInSampleNames)
        m_tables[KIND_SAMPLE].emplace(Util::HashString(row), row);
}

std::uint32_t CSoundNames::IdOf(const wxString& name)
{
    return Util::HashString(Narrow(name).c_str());
}

std::string CSoundNames::Lookup(int kind, std::uint32_t id) const
{
    if (!IsKind(kind))
        return {};
    // The text is copied while the lock is held, because Reset frees the learned strings the map
    // points to.
    std::lock_guard lock(m_mutex);
    const auto found = m_tables[kind].find(id);
    return found == m_tables[kind].end() ? std::string() : std::string(found->second);
}

std::pair<std::string, std::string> CSoundNames::LookupAny(std::uint32_t id) const
{
    // Lookup takes the lock for each table by itself, so this method must not hold it. An id
    // present in both tables answers as piano.
    for (int kind : {KIND_PIANO, KIND_SAMPLE}) {
        std::string name = Lookup(kind, id);
        if (!name.empty())
            return {name, kKindTexts[kind]};
    }
    return {};
}

bool CSoundNames::Contains(int kind, const wxString& name) const
{
    if (!IsKind(kind))
        return false;
    const std::uint32_t id = IdOf(name);
    std::lock_guard lock(m_mutex);
    // Ids are compared, not texts: a different name with the same hash counts as contained.
    return m_tables[kind].count(id) != 0;
}

bool CSoundNames::KindFromPartitionName(const wxString& partition, int* kind)
{
    if (partition == "Piano")
        *kind = KIND_PIANO;
    else if (partition == "Samp Lib")
        *kind = KIND_SAMPLE;
    else
        return false;
    return true;
}

void CSoundNames::RegisterLocked(int kind, const wxString& name)
{
    if (IsKind(kind))
        RegisterNarrowLocked(kind, Narrow(name));
}

// The kind is used as an index unchecked, so callers test it first. A name whose id is already
// taken is dropped before it reaches m_learned, which keeps factory names out of the cache file.
void CSoundNames::RegisterNarrowLocked(int kind, std::string narrow)
{
    const std::uint32_t id = Util::HashString(narrow.c_str());
    if (m_tables[kind].count(id) != 0)
        return;
    // The pointer is taken from the element in the deque, not from the argument: push_back leaves
    // existing elements where they are, so even short strings held inside their objects keep their
    // address.
    m_learned.push_back({kind, std::move(narrow)});
    m_tables[kind].emplace(id, m_learned.back().name.c_str());
}

void CSoundNames::Register(int kind, const wxString& name)
{
    std::lock_guard lock(m_mutex);
    RegisterLocked(kind, name);
}

void CSoundNames::LearnLocked(int kind, const wxString& name)
{
    // Every listing of a partition learns its names again: a known name costs a lookup only.
    if (!IsKind(kind) || !m_learnedWhole[kind].insert(name).second)
        return;
    RegisterNarrowLocked(kind, Narrow(name));
    SSoundFileName parsed;
    parsed.Parse(name, false);
    if (parsed.m_version.empty())
        return;
    // A name with minor version 3 asks for 3, 2, 1 and 0; one with 250 starts at 99. Ids already
    // known are skipped in RegisterNarrowLocked.
    for (int n = std::min(parsed.m_minor, 99); n >= 0; --n)
        RegisterLocked(kind, NameForMinorVersion(name, n));
}

void CSoundNames::Learn(int kind, const wxString& name)
{
    std::lock_guard lock(m_mutex);
    LearnLocked(kind, name);
}

void CSoundNames::Reset()
{
    std::lock_guard lock(m_mutex);
    m_tables[0].clear();
    m_tables[1].clear();
    m_learned.clear();
    m_learnedWhole[0].clear();
    m_learnedWhole[1].clear();
    m_keepCacheFile = false;
    InsertBuiltIns();
}

wxString CSoundNames::GetCacheFilePath()
{
    const wxString folder = FileSystem::GetUserDataDir();
    FileSystem::MakeDir(folder);
    return folder + "/" + kCacheFileName;
}

void CSoundNames::LoadCache()
{
    const wxString path = GetCacheFilePath();
    if (!FileSystem::FileExists(path))
        return;
    wxXmlDocument document;
    Util::CXmlLoader loader;
    wxString fault;
    long version = 0;
    // ToLong also fails for a missing attribute or trailing text, so "1.0" is a fault just as "2"
    // is.
    if (loader.Load(path, document) != Util::XML_LOADED)
        fault = loader.GetError();
    else if (!document.GetRoot()->GetAttribute("version").ToLong(&version, 10) || version != 1)
        fault = wxS("Its format version is not 1.");
    // Called before the lock is taken, because SetCacheAside locks m_mutex itself when the file
    // has to stay.
    if (!fault.empty()) {
        SetCacheAside(path, fault);
        return;
    }

    std::lock_guard lock(m_mutex);
    int position = 0;
    for (const wxXmlNode* entry = document.GetRoot()->GetChildren(); entry; entry = entry->GetNext()) {
        if (entry->GetType() != wxXML_ELEMENT_NODE)
            continue;
        long kind = -1;
        wxString name;
        // A bad entry ends the walk but undoes nothing: the names learned before it stay.
        if (!entry->GetAttribute("map").ToLong(&kind, 10) || !IsKind(static_cast<int>(kind)) ||
            !entry->GetAttribute("name", &name) || name.length() > kCacheNameLimit || !IsAscii(name))
            return;
        LearnLocked(static_cast<int>(kind), name);
        if (++position >= kCacheEntryLimit)
            return;
    }
}

void CSoundNames::SetCacheAside(const wxString& path, const wxString& fault)
{
    wxString aside;
    // Tries "sniffed_names.xml.broken", then "sniffed_names.xml.broken.2" up to ".broken.100", and
    // takes the first name that neither a file nor a folder has. With all of them taken, aside
    // stays empty and the file is not moved.
    for (int copy = 1; copy <= kCacheAsideCopies && aside.empty(); ++copy) {
        const wxString candidate =
            path + (copy == 1 ? wxString(kAsideSuffix) : wxString::Format("%s.%d", kAsideSuffix, copy));
        if (!FileSystem::FileExists(candidate) && !FileSystem::DirExists(candidate))
            aside = candidate;
    }
    bool moved = false;
    if (!aside.empty()) {
        // Silences the log for the move alone. It must go out of scope before the warnings below,
        // or they would be lost too.
        wxLogNull quiet;
        moved = FileSystem::MoveFile(path, aside);
    }
    if (moved) {
        wxLogWarning("The learned sound names in \"%s\" cannot be read. %s The file was kept as "
                     "\"%s\"; the names are learned anew.",
                     path, fault, aside);
        return;
    }
    // Saving over the file would lose whatever it still holds.
    {
        std::lock_guard lock(m_mutex);
        m_keepCacheFile = true;
    }
    wxLogWarning("The learned sound names in \"%s\" cannot be read. %s The file cannot be moved "
                 "aside, so it is left as it is and the names learned in this run are not saved.",
                 path, fault);
}

void CSoundNames::SaveCache() const
{
    wxLogNull quiet;
    {
        std::lock_guard lock(m_mutex);
        if (m_keepCacheFile)
            return;
    }
    wxXmlDocument document;
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "root");
    root->AddAttribute("version", "1");
    // The document owns the root from here and the root owns each child added to it, so none of
    // the nodes is deleted by hand.
    document.SetRoot(root);
    {
        std::lock_guard lock(m_mutex);
        int written = 0;
        // Skipped names do not count towards the limit, so the file can hold as many entries as
        // LoadCache will read.
        for (auto learned = m_learned.rbegin(); learned != m_learned.rend() && written < kCacheEntryLimit;
             ++learned) {
            // A name the reader would refuse would end its walk there, losing every older one.
            const wxString name = wxString::FromUTF8(learned->name);
            if (!IsAscii(name) || name.length() > kCacheNameLimit)
                continue;
            auto* entry = new wxXmlNode(wxXML_ELEMENT_NODE, "entry");
            entry->AddAttribute("map", wxString::Format("%d", learned->kind));
            entry->AddAttribute("name", name);
            root->AddChild(entry);
            ++written;
        }
    }
    // The lock is already released, so lookups on other threads do not wait for the disk. When the
    // save fails, Commit is skipped and the previous cache file is not replaced.
    FileSystem::CAtomicFileOutputStream file(GetCacheFilePath());
    if (file.IsOk() && document.Save(file, 2))
        file.Commit();
}

} // namespace Orsk::SoundLibrary
