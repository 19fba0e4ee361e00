#pragma once

#include "orsk/codec/ud1/sectiongbase.h"

namespace Orsk::Codec {
class CLegacyZoneTable;
}

namespace Orsk::Codec::UD1 {

// The key map section ("map"). Variant 1 reads versions 8 and 9, variant 2 version 10,
// variants 3 and 4 any version from 12 to 21; each writes the version its descriptor
// names. A read that fails leaves the key map and the legacy zone table as they were.
class CSectionMap : public CSectionGBase {
public:
    // Reading an older container records one legacy zone per entry in the table, when
    // one is given.
    explicit CSectionMap(SSampleFile& file, CLegacyZoneTable* legacy = nullptr);

    ESectionResult Read(const SCodecFormat& format, const SCodecParams& params, CBinStream& in) override;
    void Write(const SCodecFormat& format, const SCodecParams& params, CBinStream& out) override;

private:
    CLegacyZoneTable* m_legacy;
};

} // namespace Orsk::Codec::UD1
