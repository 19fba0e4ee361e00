/*
 * Keeps one record per file location, pairing the file's listed description with what is known of
 * its content. Find compares that description with the file now at the place, while Move, Swap and
 * Rename carry the records along with changes, so that known content stays findable.
 */
#include "orsk/filemanager/knowncontent.h"

#include <utility>

#include "orsk/protocol/filetransfer/file.h"

namespace Orsk::FileManager {

void CKnownContent::Record(const CFile& listed, const SContent& content)
{
    SRecord record;
    record.name = listed.GetName();
    record.type = listed.GetType();
    record.size = listed.GetSize();
    record.version = listed.GetVersion();
    record.time = listed.GetTime();
    record.content = content;
    // Replaces whatever was recorded for this place before.
    m_records[listed.GetFileLocation()] = std::move(record);
}

std::optional<CKnownContent::SContent> CKnownContent::Find(const CFile& file) const
{
    const auto found = m_records.find(file.GetFileLocation());
    if (found == m_records.end())
        return std::nullopt;
    const SRecord& record = found->second;
    // A time the instrument keeps changes when the file is saved there again.
    const bool sameTime = record.time.IsValid() == file.GetTime().IsValid() &&
                          (!record.time.IsValid() || record.time == file.GetTime());
    // One difference is enough to answer nothing, but the record itself stays in the map.
    if (record.name != file.GetName() || record.type != file.GetType() || record.size != file.GetSize() ||
        record.version != file.GetVersion() || !sameTime)
        return std::nullopt;
    return record.content;
}

void CKnownContent::ForgetBank(int bank)
{
    // Compares the bank alone; no other part of the location matters.
    std::erase_if(m_records, [bank](const auto& record) { return record.first.bank == bank; });
}

void CKnownContent::Move(const SFileLocation& from, const SFileLocation& to)
{
    if (from == to)
        return;
    const auto found = m_records.find(from);
    if (found == m_records.end()) {
        // With nothing known of the moved file, the old record of the destination must go too, as
        // it describes the file that was there before.
        m_records.erase(to);
        return;
    }
    SRecord record = std::move(found->second);
    m_records.erase(found);
    m_records[to] = std::move(record);
}

void CKnownContent::Swap(const SFileLocation& a, const SFileLocation& b)
{
    const auto first = m_records.find(a);
    const auto second = m_records.find(b);
    // Both records are copied before either is erased. If only one place had a record, it changes
    // sides and the other place ends up with none.
    std::optional<SRecord> atA = first == m_records.end() ? std::nullopt : std::optional<SRecord>(first->second);
    std::optional<SRecord> atB = second == m_records.end() ? std::nullopt : std::optional<SRecord>(second->second);
    m_records.erase(a);
    m_records.erase(b);
    if (atA)
        m_records[b] = std::move(*atA);
    if (atB)
        m_records[a] = std::move(*atB);
}

void CKnownContent::Rename(const SFileLocation& where, const wxString& name)
{
    // Find compares names, so without this a renamed file would no longer match its record.
    if (const auto found = m_records.find(where); found != m_records.end())
        found->second.name = name;
}

} // namespace Orsk::FileManager
