// The test helper behind the independent check of converted Lunder 6 programs.
//
//   programconverter_lunder6_probe layout
//       prints every descriptor of the Lunder 6 layout, one a line:
//       buffer param bufferName paramName offset bits signed bias min max default
//   programconverter_lunder6_probe convert FOLDER
//       saves Ostra 2 programs (o_<name>.uo2p: defaults, chosen values, older versions, random
//       values within every range) and Lunder 5 programs (l_<name>.ul5p, likewise), converts
//       each through the conversion entry into <name>.ul6p, and saves a Lunder 6 program with
//       its defaults as default.ul6p. Prints one line per program: name severity source-file.
#include <cstdio>
#include <string>
#include <vector>

#include "programconverter/definitions/lunder5.h"
#include "programconverter/definitions/lunder6.h"
#include "programconverter/definitions/ostra2.h"
#include "programconverter/entry/convertprogram.h"
#include "tests/programconverter/probesupport.h"
#include "tests/support/probemain.h"

using namespace programConverter;
using namespace Sorvel::Test;

namespace {

// One program waiting to be converted. Ostra2Fixtures and Lunder5Fixtures build lists of these,
// and Convert saves each, converts it and prints its line. The name is kept apart from the
// extension because it also names the .ul6p target and the report, so it must be unique across
// both lists; the prefixes o_ and l_ see to that.
struct SFixture {
    std::string name;
    std::string extension;
    CProgramImage source;
};

// A refused value is reported on stderr and the run goes on, which keeps stdout to the result
// lines. The buffer and parameter types are independent, so mixing the enums of two formats would
// compile.
template <typename TBuffer, typename TParam>
void Set(CProgramImage& image, TBuffer buffer, TParam param, int value)
{
    if (!image.SetParam(int(buffer), int(param), value))
        std::fprintf(stderr, "cannot set %d %d to %d\n", int(buffer), int(param), value);
}

std::vector<SFixture> Ostra2Fixtures()
{
    using B = ostra2::EBuffer;
    using P = ostra2::EParam;
    std::vector<SFixture> fixtures;
    fixtures.push_back({"o_defaults", "uo2p", CProgramImage(ostra2::kDefinition)});

    CProgramImage values(ostra2::kDefinition);
    SetPlace(values, 4, 9, 3);
    Set(values, B::MultiCom, P::Edt_Com_kSplitPosition, 9);
    // The two synth layers get opposite signs, so one program exercises both a decay setting and a
    // release setting.
    Set(values, B::SynA, P::Edt_Syn_kAmpEnvDcyRls, -30);
    Set(values, B::SynB, P::Edt_Syn_kAmpEnvDcyRls, 30);
    Set(values, B::PnoA, P::Edt_Pno_kNameHash_Private, -1000);
    fixtures.push_back({"o_values", "uo2p", values});

    CProgramImage version0(ostra2::kDefinition);
    // The fixture is stamped with the oldest number the entry accepts for uo2p, and it sets the
    // obsolete vibrato delay field in place of the newer one.
    version0.SetFormatNumber(100);
    Set(version0, B::SynA, P::Edt_Syn_kVibDly_obsolete, 3);
    Set(version0, B::SynB, P::Edt_Syn_kVibDly_obsolete, 0);
    Set(version0, B::SynA, P::Edt_Syn_kAmpEnvDcyRls, -1);
    Set(version0, B::SynB, P::Edt_Syn_kAmpEnvDcyRls, -60);
    Set(version0, B::PnoFxA, P::Edt_Effects_kRvbAmt, 100);
    fixtures.push_back({"o_version0", "uo2p", version0});

    for (unsigned seed = 1; seed <= 25; ++seed) {
        CProgramImage image = RandomProgram(ostra2::kDefinition, 1000 + seed);
        // The remainder walks through the accepted numbers: seed 1 gives 101, seed 2 gives 102,
        // seed 3 gives 100. Over 25 seeds that makes nine programs at 101 and eight at each of the
        // others.
        image.SetFormatNumber(uint16_t(100 + seed % 3));
        SetPlace(image, uint16_t(seed % 7), uint16_t(seed * 3), int32_t(seed % 4) - 1);
        fixtures.push_back({"o_random" + std::to_string(seed), "uo2p", image});
    }
    return fixtures;
}

// The format number is left alone here, unlike in the Ostra 2 list. A ul5p source of 100 or 102 is
// refused as an unsupported version, and Convert ends the whole run on that result.
std::vector<SFixture> Lunder5Fixtures()
{
    using B = lunder5::EBuffer;
    using P = lunder5::EParam;
    std::vector<SFixture> fixtures;
    fixtures.push_back({"l_defaults", "ul5p", CProgramImage(lunder5::kDefinition)});

    CProgramImage values(lunder5::kDefinition);
    SetPlace(values, 1, 2, 0);
    Set(values, B::MultiCom, P::Edt_Com_kSplPos, 6);
    Set(values, B::SynthA, P::Edt_Syn_kAmpEnvDcyRls, 30);
    Set(values, B::SynthB, P::Edt_Syn_kAmpEnvDcyRls, 40);
    // Selector 6 sends the delay to all four layers, so the mix of 99 should turn up in each of
    // them.
    Set(values, B::Effects, P::Edt_Effects_kDlySrc, 6);
    Set(values, B::Effects, P::Edt_Effects_kDlyMix, 99);
    Set(values, B::Effects, P::Edt_Effects_kFx1Src, 0);
    Set(values, B::Effects, P::Edt_Effects_kFx1Enable, 1);
    Set(values, B::Effects, P::Edt_Effects_kFx1Type, 6);
    Set(values, B::Effects, P::Edt_Effects_kSpkSrc, 4);
    // Type 4 is the one that turns into the compressor instead of an amplifier. Its amount of 100
    // should arrive as 127.
    Set(values, B::Effects, P::Edt_Effects_kSpkType, 4);
    Set(values, B::Effects, P::Edt_Effects_kSpkAmt, 100);
    Set(values, B::Effects, P::Edt_Effects_kRvbAmt, 127);
    fixtures.push_back({"l_values", "ul5p", values});

    // A selector no layer answers to: nothing is written.
    CProgramImage incorrect(lunder5::kDefinition);
    // Raising the limit in this image's own descriptor is what lets Set store 7. Without it the
    // value would be refused and the fixture would convert like the defaults.
    GetDescriptor(incorrect.GetBufferLayout(int(B::Effects)), int(P::Edt_Effects_kFx2Src)).maxValue = 7;
    Set(incorrect, B::Effects, P::Edt_Effects_kFx2Src, 7);
    fixtures.push_back({"l_incorrect", "ul5p", incorrect});

    for (unsigned seed = 1; seed <= 25; ++seed) {
        // Seeds start at 2000 here and at 1000 for Ostra 2, so the two lists never share one.
        CProgramImage image = RandomProgram(lunder5::kDefinition, 2000 + seed);
        SetPlace(image, uint16_t(seed % 5), uint16_t(seed * 7), int32_t(seed % 3) - 1);
        fixtures.push_back({"l_random" + std::to_string(seed), "ul5p", image});
    }
    return fixtures;
}

int Convert(const std::string& folder)
{
    // An untouched Lunder 6 program is saved first, so that a reader of the output can tell a
    // converted value from one left at its default.
    CProgramImage fresh(lunder6::kDefinition);
    if (!fresh.Save(folder + "/default.ul6p"))
        return 1;
    std::vector<SFixture> fixtures = Ostra2Fixtures();
    // The temporary list lives until the loop ends, so its elements can be moved from. The Lunder
    // 5 programs follow the Ostra 2 ones in the output.
    for (SFixture& fixture : Lunder5Fixtures())
        fixtures.push_back(std::move(fixture));
    for (SFixture& fixture : fixtures) {
        const std::string source = fixture.name + "." + fixture.extension;
        if (!fixture.source.Save(folder + "/" + source))
            return 1;
        SReportEntry report(fixture.name);
        const int result = ConvertProgram(folder + "/" + fixture.name + ".ul6p", folder + "/" + source, report, false);
        // A failed conversion is a legitimate outcome, which l_incorrect is there to produce. A
        // corrupted or unsupported source would mean the fixture itself is wrong, so that stops
        // the run with an error.
        if (result != CONVERT_OK && result != CONVERT_FAILED)
            return 1;
        // A failure is printed as 2 whatever the report says, since some failures, such as a
        // source that is missing, leave the report without an issue.
        std::printf("%s %d %s\n", fixture.name.c_str(), result == CONVERT_OK ? report.severity : 2, source.c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) { return ProbeMain(argc, argv, lunder6::kDefinition, Convert); }
