#pragma once

#include <array>
#include <cstdint>

namespace Orsk::Codec {

// The constants of one generation of the sample frame coding. The container format picks
// one of the four sets; every frame and every section of a container uses the same set.
struct SCodecParams {
    int32_t generation;
    int32_t wordBits;     // bits per residual word: 24 or 32
    int32_t blockUnit;    // frames (of all channels) per standard block
    int32_t blockMax;     // frames per longest block
    int32_t headerBits;   // bits per frame header, the same as a word
    int32_t maxRun;       // largest value count of a merged frame
    int32_t alignWords;   // the loop segment starts and ends on a multiple of this
    int32_t bytesPerWord; // unit of word positions and of section alignment
    double minRatioMono;  // least values per word (header included) of a frame
    double minRatioStereo;
    std::array<uint8_t, 3> alignSegment; // per segment: must be aligned
    int32_t wordPerChannel;              // restart frames of two channels pack per channel

    double MinRatio(int channels) const { return channels == 2 ? minRatioStereo : minRatioMono; }

    // The four sets: A for variant 3, B for variant 4, C for the older containers (and
    // generation 1 of the newer ones), D for anything else.
    static const SCodecParams& SetA();
    static const SCodecParams& SetB();
    static const SCodecParams& SetC();
    static const SCodecParams& SetD();
};

} // namespace Orsk::Codec
