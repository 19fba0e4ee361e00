#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "orsk/codec/internal/codecparams.h"
#include "orsk/codec/internal/smpstreammemory.h"

// Frames written by hand, bit by bit, through the wire layer's bit writer rather than the
// codec's own packer, so that the decoder is checked against an independent writer.
class CHandFrames {
public:
    explicit CHandFrames(const Orsk::Codec::SCodecParams& params) : m_params(params) {}

    // A header, then the residuals packed most significant bit first into whole words.
    CHandFrames& Frame(bool restart, int32_t width, int32_t order, const std::vector<int32_t>& residuals,
                       bool loopMark = false);
    // Per-channel words of a two-channel restart frame: the channels' whole words take turns
    // while both have some, partial words last.
    CHandFrames& PerChannelFrame(int32_t width, const std::vector<int32_t>& residuals);
    CHandFrames& Terminator(int32_t channels);
    CHandFrames& Word(uint32_t word);

    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<uint32_t> Pack(int32_t width, const std::vector<int32_t>& residuals) const;

    Orsk::Codec::SCodecParams m_params;
    std::vector<uint8_t> m_bytes;
};

enum ESignal { SIGNAL_SILENCE, SIGNAL_SINE, SIGNAL_NOISE };

// A generated stroke: frames of channels interleaved values at the given bits.
struct SStrokeSpec {
    ESignal signal = SIGNAL_SINE;
    int32_t bits = 14;
    int32_t channels = 1;
    int32_t frames = 0;
    // Loop start and first end in frames; a loop runs from loopStart to the end.
    bool looped = false;
    int32_t loopStart = 0;
    int32_t firstEnd = 0;
    uint32_t seed = 1;
};

std::unique_ptr<Orsk::Codec::CSmpStreamMemory> MakeStroke(const SStrokeSpec& spec);
