#include "orsk/soundlibrary/soundnames.h"

#include <algorithm>

#include "orsk/soundlibrary/soundfilename.h"
#include "orsk/util/util.h"

namespace Orsk::SoundLibrary {

namespace {

bool IsKind(int kind) { return kind == CSoundNames::KIND_PIANO || kind == CSoundNames::KIND_SAMPLE; }

std::string Narrow(const wxString& name)
{
    const wxScopedCharBuffer utf8 = name.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

} // namespace

CSoundNames& CSoundNames::Get()
{
    static CSoundNames names;
    return names;
}

std::uint32_t CSoundNames::IdOf(const wxString& name)
{
    return Util::HashString(Narrow(name).c_str());
}

std::string CSoundNames::Lookup(int kind, std::uint32_t id) const
{
    if (!IsKind(kind))
        return {};
    std::lock_guard lock(m_mutex);
    const auto found = m_tables[kind].find(id);
    return found == m_tables[kind].end() ? std::string() : *found->second;
}

bool CSoundNames::Contains(int kind, const wxString& name) const
{
    if (!IsKind(kind))
        return false;
    const std::uint32_t id = IdOf(name);
    std::lock_guard lock(m_mutex);
    return m_tables[kind].count(id) != 0;
}

void CSoundNames::RegisterLocked(int kind, const wxString& name)
{
    if (!IsKind(kind))
        return;
    std::string narrow = Narrow(name);
    const std::uint32_t id = Util::HashString(narrow.c_str());
    if (m_tables[kind].count(id) != 0)
        return;
    m_learned.push_back(std::move(narrow));
    m_tables[kind].emplace(id, &m_learned.back());
}

void CSoundNames::Register(int kind, const wxString& name)
{
    std::lock_guard lock(m_mutex);
    RegisterLocked(kind, name);
}

void CSoundNames::Learn(int kind, const wxString& name)
{
    std::lock_guard lock(m_mutex);
    RegisterLocked(kind, name);
    SSoundFileName parsed;
    parsed.Parse(name, false);
    if (parsed.m_version.empty())
        return;
    for (int n = std::min(parsed.m_minor, 99); n >= 0; --n)
        RegisterLocked(kind, NameForMinorVersion(name, n));
}

void CSoundNames::Reset()
{
    std::lock_guard lock(m_mutex);
    m_tables[0].clear();
    m_tables[1].clear();
    m_learned.clear();
}

} // namespace Orsk::SoundLibrary
