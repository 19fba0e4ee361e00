#pragma once

#include <memory>

#include "programconverter/converter/converterbasestrict.h"
#include "programconverter/converter/converterrun.h"
#include "programconverter/definitions/lunder6.h"
#include "programconverter/ostra2tolunder6/envelope.h"

namespace programConverter::ostra2ToLunder6 {

// What the section converters into a Lunder 6 program share, whichever model they read.
template <typename TSourceBuffer, typename TSourceParam>
class CLunder6Converter
    : public CConverterBaseStrict<lunder6::EBuffer, lunder6::EParam, TSourceBuffer, TSourceParam> {
public:
    using CConverterBaseStrict<lunder6::EBuffer, lunder6::EParam, TSourceBuffer, TSourceParam>::CConverterBaseStrict;

protected:
    // Writes the amplitude envelope of the current target buffer from a combined decay/release
    // value; releaseSetting gives the source model's release of a positive value. A value
    // without a Lunder 6 envelope fails the converter.
    void WriteEnvelope(int value, int (*releaseSetting)(int))
    {
        const std::optional<SEnvelope> envelope = ConvertEnvelope(value, releaseSetting);
        if (!envelope)
            this->Fail("Delay time calculation out of range");
        if (envelope->approximated)
            this->MinorIssue("Unable to map envelope release");
        this->Set(lunder6::EParam::Edt_Syn_kAmpEnvDecay, envelope->decay);
        this->Set(lunder6::EParam::Edt_Syn_kAmpEnvRelease, envelope->release);
    }
};

// The report sections of a conversion into a Lunder 6 program, in the order every entry of
// a run has them.
void AddLunder6Sections(SReportEntry& report);

// Gives a converted program the Lunder 6 header and format number, with the source's bank,
// location and category.
void StampLunder6(CProgramImage& target, const CProgramImage& source);

// Runs the four section converters of a Lunder 6 program in order (global, piano, synth,
// effects) and stamps the program unless one failed. Answers the largest severity, which
// the entry keeps too.
template <typename TMulti, typename TPiano, typename TSynth, typename TEffect>
int RunLunder6Converters(CProgramImage& target, CProgramImage& source, SReportEntry& report, bool inBundle)
{
    SConverterStep steps[] = {
        {"global", std::make_unique<TMulti>(report, inBundle, target, source)},
        {"piano", std::make_unique<TPiano>(report, inBundle, target, source)},
        {"synth", std::make_unique<TSynth>(report, inBundle, target, source)},
        {"effects", std::make_unique<TEffect>(report, inBundle, target, source)},
    };
    const int severity = RunConverters(report, steps);
    if (severity < SReportEntry::FAILED)
        StampLunder6(target, source);
    report.severity = severity;
    return severity;
}

} // namespace programConverter::ostra2ToLunder6
