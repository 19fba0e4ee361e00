#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <wx/string.h>

namespace Orsk::SoundLibrary {

// The tables that turn the sound ids stored in instrument files and programs (the hash of
// the sound's name) back into names: one for piano sounds, one for sample sounds. They
// start with the factory sounds' names; more are learned from the library list and from the
// instrument while the program runs, and the learned ones are kept from run to run in
// "sniffed_names.xml" in the user data folder (read at first use, written at exit). Safe to
// use from any thread.
class CSoundNames {
public:
    enum EKind : int { KIND_PIANO = 0, KIND_SAMPLE = 1 };

    // Entries read or written at most, for a cache file of any size.
    static constexpr int kCacheEntryLimit = 16386;
    // Longest learned name the cache file keeps.
    static constexpr size_t kCacheNameLimit = 128;
    // An unreadable cache file is renamed to its name with ".broken" appended, or ".broken.2"
    // and on up to this many when those are taken; it is never overwritten.
    static constexpr int kCacheAsideCopies = 100;

    // The process-wide tables, made on first use, when the cache file is read too.
    static CSoundNames& Get();

    // The name stored under id in the kind's table; empty when unknown.
    std::string Lookup(int kind, std::uint32_t id) const;
    // The piano table's name with "piano", else the sample table's with "sample", else two
    // empty texts.
    std::pair<std::string, std::string> LookupAny(std::uint32_t id) const;
    // Whether the kind's table holds the id of the name.
    bool Contains(int kind, const wxString& name) const;
    // Adds one name; an id already present keeps its name. Other kinds than piano and
    // sample are ignored.
    void Register(int kind, const wxString& name);
    // Adds a name and, when it ends in a version, the same name with every lower minor
    // version down to 0 (from 99 at most). A name learned before costs a lookup only: every
    // listing of a partition learns all its names again.
    void Learn(int kind, const wxString& name);

    // "Piano" is the piano kind, "Samp Lib" the sample kind; false (kind untouched) for any
    // other partition.
    static bool KindFromPartitionName(const wxString& partition, int* kind);

    // The learned-name cache file; its folder is made when missing.
    static wxString GetCacheFilePath();
    // Learns the names the cache file holds, up to its first bad entry. A file that cannot
    // be read at all (refused by the XML loader, or not of format version 1) is renamed
    // aside (kCacheAsideCopies) and the tables start without learned names; a warning in the
    // log says so. When it cannot be renamed it is left in place and SaveCache does not
    // overwrite it.
    void LoadCache();
    // Writes the learned names, newest first, each with the kind it was learned as. The
    // file is replaced in one step, never left half written.
    void SaveCache() const;

    // Back to the factory names only, as at the start of a process (the cache is not read,
    // and may be written again).
    void Reset();

    // The id of a name: the hash of its UTF-8 form.
    static std::uint32_t IdOf(const wxString& name);

private:
    struct SLearned {
        int kind;
        std::string name;
    };
    // Hashes a name as the toolkit holds it, so that a name learned before is found without
    // converting it.
    struct SNameHash {
        size_t operator()(const wxString& name) const
        {
            return std::hash<std::wstring_view>()(std::wstring_view(name.wc_str(), name.length()));
        }
    };

    CSoundNames();

    void InsertBuiltIns();
    void RegisterLocked(int kind, const wxString& name);
    void RegisterNarrowLocked(int kind, std::string narrow);
    void LearnLocked(int kind, const wxString& name);
    // Moves an unreadable cache file out of the way of the next save, with a warning.
    void SetCacheAside(const wxString& path, const wxString& fault);

    mutable std::mutex m_mutex;
    // Id to name; factory names point into their rows, learned ones into m_learned, whose
    // elements never move.
    std::map<std::uint32_t, const char*> m_tables[2];
    std::deque<SLearned> m_learned;
    // The names Learn has taken in whole, per kind (their lower versions included).
    std::unordered_set<wxString, SNameHash> m_learnedWhole[2];
    // The cache file could not be read nor moved aside: it must not be saved over.
    bool m_keepCacheFile = false;
};

} // namespace Orsk::SoundLibrary
