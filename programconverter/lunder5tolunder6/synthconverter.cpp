/*
 * Converts both synth layers in one loop, each from its own source buffer into the matching target
 * buffer. Most parameters are copied; vibrato rate, vibrato delay and keyboard zone are mapped.
 * The combined decay/release value goes to WriteEnvelope, which calls back into ReleaseSetting for
 * positive values and writes the two target parameters.
 */
#include "programconverter/lunder5tolunder6/synthconverter.h"

#include <iterator>
#include <tuple>

namespace programConverter::lunder5ToLunder6 {

namespace {

// The release time of each release setting 1 to 60 on the Lunder 6's scale; entry 0 is
// never used. The times rise with the setting.
constexpr int kRelease[] = {
    2,   5,   11,  17,  20,  25,  28,  32,  34,  37,  39,  41, 42, 44, 46, 48, 49, 50, 52, 53, 55,
    56,  57,  58,  60,  61,  62,  63,  64,  66,  67,  69,  70, 71, 72, 74, 75, 77, 78, 80, 80,
    81,  82,  83,  84,  86,  87,  89,  91,  93,  96,  98,  99, 102, 105, 107, 110, 112, 115, 123, 127,
};

} // namespace

// The setting is the index itself, so 1 gives 5, 20 gives 55 and 60 gives 127. The bounds follow
// the table's size, and entry 0 is kept out by the lower bound. A result of kNoRelease makes
// ConvertEnvelope return nothing, which fails the converter.
int CSynthConverter::ReleaseSetting(int value)
{
    // The stored field reaches 63; the settings above 60 have no release.
    return value >= 1 && value < int(std::size(kRelease)) ? kRelease[value] : ostra2ToLunder6::kNoRelease;
}

void CSynthConverter::Convert()
{
    for (auto [section, target, source] : {std::tuple {"Synth A", EBuffer::SynA, Source::SynthA},
                                           std::tuple {"Synth B", EBuffer::SynB, Source::SynthB}}) {
        m_section = section;
        SelectBuffers(target, source);
        Copy(EParam::Edt_Syn_kLayerLevel, SourceParam::Edt_Syn_kLevel);
        Copy(EParam::Edt_Syn_kOctaveShift, SourceParam::Edt_Syn_kOctaveShift);
        Copy(EParam::Edt_Syn_kSustainPedalEnable, SourceParam::Edt_Syn_kSustainEnable);
        Copy(EParam::Edt_Syn_kVolumePedalEnable, SourceParam::Edt_Syn_kControlEnable);
        Copy(EParam::Edt_Syn_kAmpEnvAtk, SourceParam::Edt_Syn_kAmpEnvAtc);
        Copy(EParam::Edt_Syn_kDynamics, SourceParam::Edt_Syn_kDynamics);
        Copy(EParam::Edt_Syn_kOscUnison, SourceParam::Edt_Syn_kUnison);
        Copy(EParam::Edt_Syn_kVibAmt, SourceParam::Edt_Syn_kVibratoAmt);
        Copy(EParam::Edt_Syn_kVibMode, SourceParam::Edt_Syn_kVibratoSrc);
        Copy(EParam::Edt_Syn_kVoiceMode, SourceParam::Edt_Syn_kVoiceMode_revB);
        Copy(EParam::Edt_Syn_kGlideRate, SourceParam::Edt_Syn_kGlideRate_revB);
        // Scales 0 to 60 up to 0 to 127. Multiplying first keeps the precision: 30 gives 63, while
        // dividing first would give 0.
        Map(EParam::Edt_Syn_kVibRate, SourceParam::Edt_Syn_kVibratoRate, [](int rate) { return rate * 127 / 60; });
        // Settings 0 and 1 become 7 and 15; every other value becomes 1, so none is refused.
        Map(EParam::Edt_Syn_kVibDly, SourceParam::Edt_Syn_kVibratoDly, [](int delay) {
            switch (delay) {
            case 0: return 7;
            case 1: return 15;
            default: return 1;
            }
        });
        // Both models name their samples alike: the hash goes as it is.
        Copy(EParam::Edt_Syn_kSmpNameHash_Private, SourceParam::Edt_Syn_kSmpNameHash_Private);
        // Negative values never reach ReleaseSetting: MapEnvelopeRelease handles them. A value of
        // 0 gets a fixed envelope and a minor issue.
        WriteEnvelope(Get(SourceParam::Edt_Syn_kAmpEnvDcyRls), ReleaseSetting);
        Map(EParam::Edt_Syn_kKbdZone, SourceParam::Edt_Syn_kKbZone, MapKeyboardZone);
    }
}

} // namespace programConverter::lunder5ToLunder6
