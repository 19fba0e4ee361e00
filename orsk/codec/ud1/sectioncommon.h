#pragma once

#include <string>

#include "orsk/codec/ud1/sectiongbase.h"

namespace Orsk::Codec {
class CLegacyZoneTable;
struct SCommonInfo;
}

namespace Orsk::Codec::UD1 {

// The common section ("hdr"): flags, the application that made the file, the version and
// three names. The older containers store fewer of them: variant 1 takes the names and
// the version from the file's name, variant 2 the version when it stores none.
class CSectionCommon : public CSectionGBase {
public:
    // The file name (UTF-8) is the container's, for variants 1 and 2; the legacy zone table, when
    // given, is emptied by a read of an older container and receives variant 1's mode byte.
    CSectionCommon(SSampleFile& file, std::string fileName = {}, CLegacyZoneTable* legacy = nullptr);

    ESectionResult Read(const SCodecFormat& format, const SCodecParams& params, CBinStream& in) override;
    void Write(const SCodecFormat& format, const SCodecParams& params, CBinStream& out) override;

private:
    void ReadVariant1(CBinStream& in, SCommonInfo& common);
    void TakeNamesFromFileName(SCommonInfo& common) const;
    void TakeVersionFromFileName(SCommonInfo& common) const;

    std::string m_fileName;
    CLegacyZoneTable* m_legacy;
};

} // namespace Orsk::Codec::UD1
