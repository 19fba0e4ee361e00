/*
 * Owns the parts of a sample file and keeps each zone's entry count in step as entries are added.
 */
#include "orsk/codec/samplefile.h"

#include "orsk/codec/categoryinfo.h"
#include "orsk/codec/internal/metainfo.h"
#include "orsk/codec/internal/presetinfo.h"
#include "orsk/codec/internal/programinfo.h"

namespace Orsk::Codec {

// These are defined here because destroying the optional records needs their full types, which the
// header only declares.
SSampleFile::SSampleFile() = default;
SSampleFile::~SSampleFile() = default;
SSampleFile::SSampleFile(SSampleFile&&) noexcept = default;
SSampleFile& SSampleFile::operator=(SSampleFile&&) noexcept = default;

SCategoryInfo* SSampleFile::CreateCategory()
{
    // The earlier record is destroyed, so pointers to it must no longer be used.
    m_category = std::make_unique<SCategoryInfo>();
    return m_category.get();
}

SProgramInfo* SSampleFile::CreateProgram()
{
    m_program = std::make_unique<SProgramInfo>();
    return m_program.get();
}

SPresetInfo* SSampleFile::CreatePreset()
{
    m_preset = std::make_unique<SPresetInfo>();
    return m_preset.get();
}

SMetaInfo* SSampleFile::CreateMeta()
{
    m_meta = std::make_unique<SMetaInfo>();
    return m_meta.get();
}

void SSampleFile::AddZone(const SMapZone& zone) { m_map.m_zones.push_back(zone); }

void SSampleFile::AddEntry(const SMapEntry& entry)
{
    // An entry added before the first zone is stored but not counted.
    if (!m_map.m_zones.empty())
        ++m_map.m_zones.back().m_entryCount;
    m_map.m_entries.push_back(entry);
}

} // namespace Orsk::Codec
