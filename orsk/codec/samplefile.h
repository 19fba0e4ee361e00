#pragma once

#include <memory>

#include "orsk/codec/commoninfo.h"
#include "orsk/codec/keymap.h"

namespace Orsk::Codec {

struct SCategoryInfo;
struct SMetaInfo;
struct SPresetInfo;
struct SProgramInfo;

// One sample file held in memory while it is decoded, encoded or transcoded: the common
// part, the key map and four optional records. The encoder writes an optional section only
// when its record is present.
struct SSampleFile {
    SSampleFile();
    ~SSampleFile();
    SSampleFile(SSampleFile&&) noexcept;
    SSampleFile& operator=(SSampleFile&&) noexcept;

    SCommonInfo m_common;
    SKeyMap m_map;
    std::unique_ptr<SCategoryInfo> m_category;
    std::unique_ptr<SProgramInfo> m_program;
    std::unique_ptr<SPresetInfo> m_preset;
    std::unique_ptr<SMetaInfo> m_meta;

    bool HasCategory() const { return m_category != nullptr; }
    bool HasProgram() const { return m_program != nullptr; }
    bool HasPreset() const { return m_preset != nullptr; }
    bool HasMeta() const { return m_meta != nullptr; }

    // Each makes a record with its defaults, stores it (replacing one made before) and
    // returns it; the root keeps ownership.
    SCategoryInfo* CreateCategory();
    SProgramInfo* CreateProgram();
    SPresetInfo* CreatePreset();
    SMetaInfo* CreateMeta();

    SCategoryInfo* GetCategory() const { return m_category.get(); }
    SProgramInfo* GetProgram() const { return m_program.get(); }
    SPresetInfo* GetPreset() const { return m_preset.get(); }
    SMetaInfo* GetMeta() const { return m_meta.get(); }

    void AddZone(const SMapZone& zone);
    // Counts the entry into the last zone added (nowhere while there is none).
    void AddEntry(const SMapEntry& entry);
};

} // namespace Orsk::Codec
