/*
 * Reads and writes the common section, whose body has a fixed size in each variant. Read finds the
 * section, checks that size, fills a copy of the model's common record and assigns it back after
 * FinishBody succeeds. Where an older variant stores no names or version, they come from parsing
 * the file name. Variant 1 also passes a mode byte to the legacy zone table, which lies outside
 * that copy and so changes even when the body later fails.
 */
#include "orsk/codec/ud1/sectioncommon.h"

#include "orsk/codec/binstream.h"
#include "orsk/codec/codecformat.h"
#include "orsk/codec/internal/legacyzonetable.h"
#include "orsk/codec/internal/samplefilename.h"
#include "orsk/codec/keymap.h"
#include "orsk/codec/samplefile.h"
#include "orsk/codec/ud1/sectionbody.h"
#include "orsk/codec/ud1/sectiondescriptor.h"
#include "orsk/codec/ud1/sectionframing.h"
#include "orsk/codec/ud1/sectionvalues.h"

namespace Orsk::Codec::UD1 {

namespace {

// Indexed by variant - 1. Variant 1 has 3 + 3 + 3 + 1 + 8 = 18 bytes; variant 2 has 12 and three
// names of 33, 111; variants 3 and 4 have 10 and the same names, 109. A change to a body layout
// must be made here too.
constexpr uint32_t kCommonBodySizes[] = {18, 111, 109, 109};
// What a name parsed from the file name is compared with to see whether it was found.
const char kNamePlaceholder[] = "XXXXXXXX";

void ReadNames(CBinStream& in, SCommonInfo& common)
{
    common.m_name1 = ReadName33(in);
    common.m_name2 = ReadName33(in);
    common.m_name3 = ReadName33(in);
}

void WriteNames(CBinStream& out, const SCommonInfo& common)
{
    WriteName33(out, common.m_name1);
    WriteName33(out, common.m_name2);
    WriteName33(out, common.m_name3);
}

} // namespace

// The table is kept as a plain pointer that may be null, so a table that is given must outlive the
// section.
CSectionCommon::CSectionCommon(SSampleFile& file, std::string fileName, CLegacyZoneTable* legacy)
    : CSectionGBase(file), m_fileName(std::move(fileName)), m_legacy(legacy)
{
}

ESectionResult CSectionCommon::Read(const SCodecFormat& format, const SCodecParams& params, CBinStream& in)
{
    CSectionFraming framing(format, params, in);
    if (const ESectionResult found = Find(SECTION_COMMON, format, framing); found != SECTION_READ)
        return found;
    // Placed after the search, so a file without the section leaves the table alone, and before
    // ReadVariant1, whose mode byte would otherwise be cleared again.
    if (format.IsOlderContainer() && m_legacy != nullptr)
        m_legacy->Clear();
    // The index is in range because Find has already returned SECTION_VARIANT_NOT_HANDLED for a
    // variant outside 1 to 4.
    if (BodyBytesLeft(framing) < kCommonBodySizes[format.variant - 1])
        return SECTION_LENGTH_MISMATCH;

    // Read into a copy: a body cut short leaves the model as it was.
    SCommonInfo common = GetFile().m_common;
    switch (format.variant) {
    case 1:
        ReadVariant1(in, common);
        break;
    case 2:
        common.m_flags = int32_t(in.ReadU24BE());
        common.m_value1 = int32_t(in.ReadU24BE());
        common.m_version = int32_t(in.ReadU24BE());
        common.m_fileFlags = in.ReadU8();
        in.ReadU16BE();
        ReadNames(in, common);
        if (common.m_version == 0)
            TakeVersionFromFileName(common);
        break;
    default:
        // The newer layout has no flags field, so m_flags keeps the value copied from the model;
        // in the same way the older layouts leave m_encoderInfo as it was.
        common.m_encoderInfo.m_appKind = in.ReadU8();
        common.m_encoderInfo.m_appVersion = in.ReadU16BE();
        common.m_value1 = int32_t(in.ReadU24BE());
        common.m_version = int32_t(in.ReadU24BE());
        common.m_fileFlags = in.ReadU8();
        ReadNames(in, common);
        break;
    }
    const ESectionResult result = FinishBody(framing);
    if (result == SECTION_READ)
        GetFile().m_common = common;
    return result;
}

void CSectionCommon::ReadVariant1(CBinStream& in, SCommonInfo& common)
{
    common.m_flags = int32_t(in.ReadU24BE());
    common.m_value1 = int32_t(in.ReadU24BE());
    in.ReadU24BE();
    const uint8_t mode = in.ReadU8();
    // The table is written directly, not through the copy, so the stream is checked here to keep a
    // failed read's byte out of it.
    if (m_legacy != nullptr && !in.IsFailed())
        m_legacy->SetMode(mode);
    // These are the 8 bytes that Write fills with zeros as 2 + 3 + 3.
    for (int i = 0; i < 8; ++i)
        in.ReadU8();
    TakeNamesFromFileName(common);
    common.SetFileFlag(false);
}

void CSectionCommon::TakeNamesFromFileName(SCommonInfo& common) const
{
    // The placeholder marks a name the parser did not set, and such a name keeps its earlier
    // value. A file name that really contains XXXXXXXX as one of the names is therefore treated as
    // having none there.
    SSampleFileName parsed;
    parsed.name1 = parsed.name2 = parsed.name3 = kNamePlaceholder;
    if (!ParseSampleFileName(m_fileName, parsed))
        return;
    if (parsed.name1 != kNamePlaceholder)
        common.m_name1 = parsed.name1;
    if (parsed.name2 != kNamePlaceholder)
        common.m_name2 = parsed.name2;
    if (parsed.name3 != kNamePlaceholder)
        common.m_name3 = parsed.name3;
    // The version a name carries is its minor number: "v3" is version 30.
    if (parsed.minor != -1)
        common.m_version = parsed.minor;
}

void CSectionCommon::TakeVersionFromFileName(SCommonInfo& common) const
{
    // Called when the stored version is 0. Starting minor at 0 makes a name without a version
    // leave that 0 in place.
    SSampleFileName parsed;
    parsed.minor = 0;
    if (ParseSampleFileName(m_fileName, parsed) && parsed.minor != 0)
        common.m_version = parsed.minor;
}

void CSectionCommon::Write(const SCodecFormat& format, const SCodecParams& params, CBinStream& out)
{
    const auto descriptor = SelectDescriptor(SECTION_COMMON, format);
    if (!descriptor)
        return;
    const SSampleFile& file = GetFile();
    const SCommonInfo& common = file.m_common;
    CSectionFraming framing(format, params, out);
    framing.Open(*descriptor);
    switch (format.variant) {
    case 1:
        out.WriteU24BE(uint32_t(common.m_flags));
        out.WriteU24BE(uint32_t(common.m_value1));
        out.WriteU24BE(0);
        // The mode byte is worked out from the model's map; the legacy table filled by a read is
        // not consulted here.
        out.WriteU8(LegacyModeByte(file.m_map));
        out.WriteU16BE(0);
        out.WriteU24BE(0);
        out.WriteU24BE(0);
        break;
    case 2:
        out.WriteU24BE(uint32_t(common.m_flags));
        out.WriteU24BE(uint32_t(common.m_value1));
        out.WriteU24BE(uint32_t(common.m_version));
        out.WriteU8(common.m_fileFlags);
        // Fills the two bytes that Read skips, which keeps the names at offset 12 of the body.
        out.WriteU16BE(0);
        WriteNames(out, common);
        break;
    default:
        out.WriteU8(uint8_t(common.m_encoderInfo.m_appKind));
        out.WriteU16BE(uint32_t(common.m_encoderInfo.m_appVersion));
        out.WriteU24BE(uint32_t(common.m_value1));
        out.WriteU24BE(uint32_t(common.m_version));
        out.WriteU8(common.m_fileFlags);
        WriteNames(out, common);
        break;
    }
    framing.Close();
}

} // namespace Orsk::Codec::UD1
