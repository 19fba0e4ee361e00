// The test helper behind the independent check of converted Brallo 4 programs.
//
//   programconverter_brallo4_probe layout
//       prints every descriptor of the Brallo 4 layout, one a line:
//       buffer param bufferName paramName offset bits signed bias min max default
//   programconverter_brallo4_probe convert FOLDER
//       saves Brallo 3 programs built from the layouts (defaults, chosen values, random values
//       within every range, and older-layout ones) as <name>.ub3f, loads each as the
//       conversion does, converts it and saves the result as <name>.ub4p when it succeeded;
//       also saves a Brallo 4 program with its defaults as default.ub4p. Prints one line per
//       program: name severity.
#include <cstdio>
#include <string>
#include <vector>

#include "programconverter/brallo4/brallo4converter.h"
#include "programconverter/definitions/brallo3.h"
#include "programconverter/definitions/brallo3type2.h"
#include "programconverter/definitions/brallo4.h"
#include "tests/programconverter/probesupport.h"
#include "tests/support/probemain.h"

using namespace programConverter;
using namespace Sorvel::Test;
namespace b3 = programConverter::brallo3;

namespace {

// Knows every sound as another hash, so that identified names show in the output.
class CShiftedSounds : public ISoundIdentifier {
public:
    int IdentifySound(uint32_t& hash, uint32_t sourceHash, int, std::string& name) override
    {
        hash = sourceHash % 2 ? sourceHash : sourceHash + 2;
        name = "Sound";
        return sourceHash % 2 ? NOT_IDENTIFIED : IDENTIFIED;
    }
};

struct SFixture {
    std::string name;
    CProgramImage source;
    bool inBundle;
};

void Set(CProgramImage& image, b3::EBuffer buffer, b3::EParam param, int value)
{
    if (!image.SetParam(int(buffer), int(param), value))
        std::fprintf(stderr, "cannot set %d %d to %d\n", int(buffer), int(param), value);
}

std::vector<SFixture> Fixtures()
{
    std::vector<SFixture> fixtures;
    fixtures.push_back({"defaults", CProgramImage(b3::kDefinition), false});

    // Values whose conversion the check knows.
    CProgramImage values(b3::kDefinition);
    SetPlace(values, 2, 5);
    Set(values, b3::EBuffer::MultiCommon, b3::EParam::Param_Spl_kLowPos, 0);
    Set(values, b3::EBuffer::MultiCommon, b3::EParam::Param_Spl_kHighPos, 9);
    Set(values, b3::EBuffer::MultiCommon, b3::EParam::Param_Com_kTransposeValue, -5);
    Set(values, b3::EBuffer::EffectsA, b3::EParam::Param_Effects_kRvbAmt, 100);
    Set(values, b3::EBuffer::EffectsB, b3::EParam::Param_Effects_kRvbAmt, 127);
    Set(values, b3::EBuffer::SynthA, b3::EParam::Param_Syn_kFltRes, 127);
    Set(values, b3::EBuffer::SynthA, b3::EParam::Param_Syn_kOscMod, -33);
    Set(values, b3::EBuffer::SynthA, b3::EParam::Edt_Syn_kOscConf, 1);
    Set(values, b3::EBuffer::PianoB, b3::EParam::Param_Pno_kOctaveShift, -3);
    Set(values, b3::EBuffer::PianoA, b3::EParam::Param_Pno_kNameHash_Private, -1000);
    Set(values, b3::EBuffer::SynthB, b3::EParam::Edt_Syn_kOscBank, 1);
    Set(values, b3::EBuffer::SynthB, b3::EParam::Param_Syn_kSmpNameHash_Private, 4000);
    fixtures.push_back({"values", values, true});

    // Every field of the source anywhere in its range.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        CProgramImage image = RandomProgram(b3::kDefinition, seed);
        // Organ models 1 and 2 have fewer vibrato types; keep most programs convertible.
        if (seed % 4 != 0)
            Set(image, b3::EBuffer::MultiCommon, b3::EParam::Param_Com_kOrgVibratoType, 0);
        image.SetFormatNumber(304);
        SetPlace(image, uint16_t(seed % 12), uint16_t(seed));
        fixtures.push_back({"random" + std::to_string(seed), image, seed % 2 == 0});
    }

    // Older layout, version 1.
    CProgramImage old(b3::kDefinitionType2);
    old.SetFormatNumber(201);
    SetPlace(old, 9, 1);
    old.SetParam(int(b3::EBuffer::EffectsA), int(b3::EParamType2::Param_Effects_kDlySrc), 0);
    old.SetParam(int(b3::EBuffer::EffectsA), int(b3::EParamType2::Param_Effects_kDlyEnable), 1);
    old.SetParam(int(b3::EBuffer::EffectsA), int(b3::EParamType2::Param_Effects_kDlyRateClkDiv), 127);
    old.SetParam(int(b3::EBuffer::OrganA), int(b3::EParamType2::Param_Org_kLevel_EOL), 23);
    fixtures.push_back({"older", old, false});
    return fixtures;
}

int Convert(const std::string& folder)
{
    CProgramImage fresh(brallo4::kDefinition);
    if (!fresh.Save(folder + "/default.ub4p"))
        return 1;
    CShiftedSounds sounds;
    for (SFixture& fixture : Fixtures()) {
        const std::string source = folder + "/" + fixture.name + ".ub3f";
        if (!fixture.source.Save(source))
            return 1;
        const bool older = fixture.source.GetFormatNumber() / 100 == 2;
        CProgramImage loaded(older ? b3::kDefinitionType2 : b3::kDefinition);
        if (loaded.Load(source) != CProgramImage::LOAD_OK)
            return 1;
        CProgramImage target(brallo4::kDefinition);
        SReportEntry report(fixture.name);
        const int severity = brallo4::ConvertProgram(target, loaded, report, fixture.inBundle, sounds);
        if (severity <= 1 && !target.Save(folder + "/" + fixture.name + ".ub4p"))
            return 1;
        std::printf("%s %d\n", fixture.name.c_str(), severity);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) { return ProbeMain(argc, argv, brallo4::kDefinition, Convert); }
