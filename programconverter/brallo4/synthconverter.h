#pragma once

#include "programconverter/brallo4/brallo4baseconverter.h"

namespace programConverter::brallo4 {

// The two synth panels as synth layers A and B: zones, arpeggiator, voice, filter, LFO and the
// nearest Brallo 4 oscillator, with a message wherever the sound changes.
class CBrallo4SynthConverter : public CBrallo4BaseConverter {
public:
    using CBrallo4BaseConverter::CBrallo4BaseConverter;

    void Convert() override;

    // The LFO depth of the Brallo 4 that sounds like a negative oscillator modulation of the
    // Brallo 3 (which modulated the second oscillator's pitch).
    static int DepthCurve(int modulation);

private:
    struct SPanel {
        const char* section;
        char letter;
        int slotBit;
        EBuffer layer;
        EBuffer sound;
        Source common;
        Source synth;
        Source external;
    };

    void ConvertLayer(const SPanel& panel);
    void ConvertVoiceAndFilter(const SPanel& panel);
    void ConvertModulation(const SPanel& panel);
    void RouteLfo();
    void ConvertOscillator(const SPanel& panel);
    void ConvertWavetable(int wave);
    void ConvertSupersaw(int wave);
    void SetOscillator(int bank, int category, int wave);
};

} // namespace programConverter::brallo4
