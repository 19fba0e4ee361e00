#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <wx/string.h>

namespace Orsk::SoundLibrary {

// The tables that turn the sound ids stored in instrument files and programs (the hash of
// the sound's name) back into names: one for piano sounds, one for sample sounds. Names
// are learned from the library list and from the instrument while the program runs. Safe
// to use from any thread.
class CSoundNames {
public:
    enum EKind : int { KIND_PIANO = 0, KIND_SAMPLE = 1 };

    // The process-wide tables, made on first use.
    static CSoundNames& Get();

    // The name stored under id in the kind's table; empty when unknown.
    std::string Lookup(int kind, std::uint32_t id) const;
    // Whether the kind's table holds the id of the name.
    bool Contains(int kind, const wxString& name) const;
    // Adds one name; an id already present keeps its name. Other kinds than piano and
    // sample are ignored.
    void Register(int kind, const wxString& name);
    // Adds a name and, when it ends in a version, the same name with every lower minor
    // version down to 0 (from 99 at most).
    void Learn(int kind, const wxString& name);

    // Forgets every learned name, as at the start of a process.
    void Reset();

    // The id of a name: the hash of its UTF-8 form.
    static std::uint32_t IdOf(const wxString& name);

private:
    CSoundNames() = default;

    void RegisterLocked(int kind, const wxString& name);

    mutable std::mutex m_mutex;
    // Id to name; the names point into m_learned, which never moves its elements.
    std::map<std::uint32_t, const std::string*> m_tables[2];
    std::deque<std::string> m_learned;
};

} // namespace Orsk::SoundLibrary
