#pragma once

#include <vector>

#include "programconverter/lunder5tolunder6/baseconverter.h"

namespace programConverter::lunder5ToLunder6 {

// The effects. A Lunder 5 program has one set of effects, each sent to the layers its source
// selector names; a Lunder 6 program has a set per layer. Each effect goes into the effect
// buffer of every layer it served: one pass for the pianos, one for the synths, then the
// shared reverb.
class CEffectConverter : public CBaseConverter {
public:
    using CBaseConverter::CBaseConverter;

    void Convert() override;

private:
    enum class EEffect { MOD1, MOD2, DELAY, EQUALIZER, AMP };
    // One effect that a pass converts, and into which layers.
    struct SRecorded {
        EEffect effect;
        std::vector<EBuffer> layers;
    };
    struct SPass {
        int layerA;  // the selector values of one layer, of both and of all four
        int layerB;
        int both;
        EBuffer bufferA;
        EBuffer bufferB;
        EBuffer common;
        EParam sectionMode;
    };

    // Converts the effects that serve the pass's layers. A selector outside 0 to 6 ends the
    // pass, with nothing of it converted, as a failure.
    void RunPass(const SPass& pass);
    void ConvertEffect(EEffect effect);
    void ConvertMod1();
    void ConvertMod2();
    void ConvertDelay();
    void ConvertEqualizer();
    void ConvertAmp();
    void ConvertReverb();
};

} // namespace programConverter::lunder5ToLunder6
