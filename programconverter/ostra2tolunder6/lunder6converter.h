#pragma once

#include "programconverter/converter/converterbasestrict.h"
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
        if (envelope->approximated) {
            this->AddMessage("Unable to map envelope release");
            this->RaiseSeverity(SReportEntry::MINOR_ISSUES);
        }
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

} // namespace programConverter::ostra2ToLunder6
