#include "orsk/filemanager/view/filelistmodel/programselection.h"

#include <cstring>

#include "orsk/protocol/instrumenttext.h"

namespace Orsk::FileManager::View {

namespace {

using Protocol::FileTransfer::SDepSpec;

// Entries that could never name a file are left out: a name without partition or text, a
// place with any part missing.
bool IsUsable(const SDepSpec& spec)
{
    if (spec.depType == SDepSpec::DEP_BY_NAME)
        return spec.partition >= 0 && spec.GetName()[0] != '\0';
    if (spec.depType == SDepSpec::DEP_BY_LOCATION)
        return spec.partition >= 0 && spec.bank >= 0 && spec.location >= 0;
    return false;
}

std::string NameKey(int partition, const char* name)
{
    std::string key = "n" + std::to_string(partition) + ':';
    key.append(name, strnlen(name, SDepSpec::kNameSize));
    return key;
}

std::string PlaceKey(int partition, int bank, int location)
{
    return "p" + std::to_string(partition) + ':' + std::to_string(bank) + ':' + std::to_string(location);
}

// Two entries naming the same file by the same means have one key.
std::string TargetKey(const SDepSpec& spec)
{
    if (spec.depType == SDepSpec::DEP_BY_NAME)
        return NameKey(spec.partition, spec.GetName());
    return PlaceKey(spec.partition, spec.bank, spec.location);
}

} // namespace

CProgramSelection& CProgramSelection::Get()
{
    static CProgramSelection record;
    return record;
}

void CProgramSelection::Update(int partition, const std::vector<const CFile*>& selected)
{
    // Thousands of selected programs with a dozen entries each: every step goes through the
    // keys' hash, never along the lists.
    std::unordered_map<std::string, const SDepSpec*> wanted;
    std::vector<const std::string*> order;
    for (const CFile* file : selected) {
        if (file == nullptr || file->GetDependencyStatus() != CFile::DEPENDENCIES_VALID)
            continue;
        for (const SDepSpec& spec : file->GetDependencies()) {
            if (!IsUsable(spec))
                continue;
            const auto [at, added] = wanted.try_emplace(TargetKey(spec), &spec);
            if (added)
                order.push_back(&at->first);
        }
    }
    for (SEntry& entry : m_entries) {
        if (wanted.contains(entry.key))
            entry.partitions.insert(partition);
        else
            entry.partitions.erase(partition);
    }
    for (const std::string* key : order) {
        if (m_keys.insert(*key).second)
            m_entries.push_back({*wanted.at(*key), {partition}, *key});
    }
    std::erase_if(m_entries, [this](const SEntry& entry) {
        if (!entry.partitions.empty())
            return false;
        m_keys.erase(entry.key);
        return true;
    });
}

bool CProgramSelection::Names(const CFile& file) const
{
    // Names travel in the instrument's own encoding.
    const std::string name = Protocol::ToInstrumentText(file.GetName());
    return m_keys.contains(NameKey(file.GetPartition(), name.c_str())) ||
           m_keys.contains(PlaceKey(file.GetPartition(), file.GetBank(), file.GetLocation()));
}

void CProgramSelection::Clear()
{
    m_entries.clear();
    m_keys.clear();
}

} // namespace Orsk::FileManager::View
