#pragma once

#include <functional>
#include <string>

#include "programconverter/converter/converterbasestrict.h"
#include "programconverter/converter/soundidentifier.h"
#include "programconverter/definitions/brallo3.h"
#include "programconverter/definitions/brallo4.h"

namespace programConverter::brallo4 {

// The product id under which the sound library names the sounds of a Brallo 4.
inline constexpr int kProductId = 46;

// What the six Brallo 3 to Brallo 4 section converters share: they read an upgraded Brallo 3
// program (format type 3) and write a Brallo 4 program built with its defaults.
class CBrallo4BaseConverter
    : public CConverterBaseStrict<EBuffer, EParam, brallo3::EBuffer, brallo3::EParam> {
public:
    CBrallo4BaseConverter(SReportEntry& report, bool inBundle, CProgramImage& target, const CProgramImage& source,
                          ISoundIdentifier& sounds);

    // A Brallo 3 keyboard zone (0 to 10) as a Brallo 4 zone; the zones that span split
    // points depend on which split points the program has on. Fails for any other zone.
    int MapKeyboardZone(int zone);

protected:
    using Source = brallo3::EBuffer;
    using SourceParam = brallo3::EParam;

    // Maps count parameters of the current buffers; a value the function throws out of
    // fails the converter with the source parameter and the value named.
    void Map(EParam firstTarget, SourceParam firstSource, const std::function<int(int)>& map, int count = 1);
    // A value function that keeps 0 to last and cannot convert any other value.
    static std::function<int(int)> KeepUpTo(int last);
    // A panel's layer level with its wheel, aftertouch and pedal amounts, which a Brallo 4
    // keeps in the common buffer of the panel's kind; leaves that section and buffer current.
    void CopyLayerLevel(const char* section, EBuffer common, Source panel, EParam level, SourceParam panelLevel);
    // Fails the converter over a source value it cannot convert.
    [[noreturn]] void Unconvertible(Source buffer, SourceParam param, int value);
    // The sound the hash stands for on a Brallo 4: its hash when the library knows it, the
    // given hash and the message "Unable to identify <what>" (a minor issue) when it does not.
    int Identify(int hash, const std::string& what);

    ISoundIdentifier& m_sounds;
};

} // namespace programConverter::brallo4
