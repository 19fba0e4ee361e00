/*
 * Carries the work the section converters share: zone translation, mapping with a value function,
 * layer levels and sound lookup. Value functions signal an unusable value by throwing kFailed,
 * without a message; Map catches it while the parameter is still known and has Unconvertible write
 * the report text.
 */
#include "programconverter/brallo4/brallo4baseconverter.h"

namespace programConverter::brallo4 {

CBrallo4BaseConverter::CBrallo4BaseConverter(SReportEntry& report, bool inBundle, CProgramImage& target,
                                             const CProgramImage& source, ISoundIdentifier& sounds)
    : CConverterBaseStrict(report, inBundle, target, source), m_sounds(sounds)
{
}

int CBrallo4BaseConverter::MapKeyboardZone(int zone)
{
    const bool low = Get(Source::MultiCommon, SourceParam::Param_Spl_kLowEnable) == 1;
    const bool mid = Get(Source::MultiCommon, SourceParam::Param_Spl_kMidEnable) == 1;
    const bool high = Get(Source::MultiCommon, SourceParam::Param_Spl_kHighEnable) == 1;
    switch (zone) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 9;
    case 3: return 10;
    // Zones 4 to 6 depend on which split points are on. Zone 5 becomes 9 with low and high on and
    // mid off, and 3 in any other combination.
    case 4: return mid && high && !low ? 0 : 2;
    case 5: return low && high && !mid ? 9 : 3;
    case 6: return low && mid && !high ? 10 : 8;
    case 7: return 4;
    case 8: return 6;
    case 9:
    case 10: return 5;
    default: throw kFailed;
    }
}

void CBrallo4BaseConverter::Map(EParam firstTarget, SourceParam firstSource, const std::function<int(int)>& map,
                                int count)
{
    // The value function is given no parameter, so next counts the calls to recover it: on the
    // third call param is firstSource + 2. This needs the base Map to call once per parameter, in
    // ascending order.
    int next = static_cast<int>(firstSource);
    CConverterBaseStrict::Map(
        firstTarget, firstSource,
        [&](int value) {
            const auto param = static_cast<SourceParam>(next++);
            try {
                return map(value);
            } catch (int) {
                // A failed read inside the function has said why already.
                if (GetSeverity() < SReportEntry::FAILED)
                    Unconvertible(static_cast<Source>(m_sourceBuffer), param, value);
                // Reached only when the failure is already reported, since Unconvertible does not
                // return.
                throw;
            }
        },
        count);
}

std::function<int(int)> CBrallo4BaseConverter::KeepUpTo(int last)
{
    // last is captured by value, so the function may outlive this call. KeepUpTo(3) returns 3 for
    // 3 and throws for 4 or -1.
    return [last](int value) {
        if (value < 0 || value > last)
            throw kFailed;
        return value;
    };
}

void CBrallo4BaseConverter::Unconvertible(Source buffer, SourceParam param, int value)
{
    const SProgramDefinition& definition = m_source.GetDefinition();
    Fail("Unable to convert " + definition.bufferName(static_cast<int>(buffer)) + " - " +
         definition.paramName(static_cast<int>(param)) + " (value " + std::to_string(value) + ")\n");
}

void CBrallo4BaseConverter::CopyLayerLevel(const char* section, EBuffer common, Source panel, EParam level,
                                           SourceParam panelLevel)
{
    m_section = section;
    SelectBuffers(common, panel);
    // Four parameters go over in one run, so the level and its three amounts must be adjacent and
    // in the same order in both enums.
    Copy(level, panelLevel, 4);
}

int CBrallo4BaseConverter::Identify(int hash, const std::string& what)
{
    uint32_t identified = static_cast<uint32_t>(hash);
    std::string name;
    if (m_sounds.IdentifySound(identified, static_cast<uint32_t>(hash), kProductId, name)
        == ISoundIdentifier::NOT_IDENTIFIED) {
        MinorIssue("Unable to identify " + what);
        // The lookup may have written to identified, so the given hash is put back.
        identified = static_cast<uint32_t>(hash);
    }
    return static_cast<int>(identified);
}

} // namespace programConverter::brallo4
