#pragma once

#include "programconverter/brallo4/brallo4baseconverter.h"

namespace programConverter::brallo4 {

// The two effect panels, whose effects are routed to an instrument, as the effect buffers of
// the instruments they were routed to. One organ effect buffer serves both panels: where both
// route an effect to the organ, panel A's wins.
class CBrallo4EffectsConverter : public CBrallo4BaseConverter {
public:
    using CBrallo4BaseConverter::CBrallo4BaseConverter;

    void Convert() override;

private:
    struct SRoutedEffect {
        EParam targetEnable;
        SourceParam enable;
        SourceParam source;
        const char* name;
        void (CBrallo4EffectsConverter::*convert)();
    };
    struct SGlobalEffect {
        EParam targetEnable;
        SourceParam enable;
        void (CBrallo4EffectsConverter::*convert)();
    };

    // Selects the buffers of the panel's effect; true when it goes to the organ.
    bool Route(const SRoutedEffect& effect, Source panel);
    void ConvertRouted(const SRoutedEffect& effect);
    void ConvertEverywhere(const SGlobalEffect& effect);
    void ConvertRotor();

    void ConvertMod1();
    void ConvertMod2();
    void ConvertDelay();
    void ConvertAmp();
    void ConvertReverb();
    void ConvertCompressor();
};

} // namespace programConverter::brallo4
