#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orsk/codec/codecformat.h"
#include "orsk/codec/decoderesult.h"
#include "orsk/codec/encoderesult.h"
#include "orsk/codec/smpheader.h"
#include "orsk/codec/strokeinfo.h"

namespace Orsk::Codec {

// One sample of a small sample file built in memory: what its stroke section says, the
// header of its values and the values themselves (interleaved when stereo).
struct SMemoryStroke {
    SStrokeInfo info;
    SSmpHeader header;
    std::vector<int32_t> values;
};

// A small sample file, whole: one zone per stroke, from the top key down.
struct SMemorySampleFile {
    std::string name; // UTF-8
    int32_t category = 14;  // the sound category the file's category section names
    uint8_t subCategory = 0;
    std::vector<SMemoryStroke> strokes;
};

// What a whole sample file coded in memory gives: the bytes an MBIN container of type
// "usmp" carries, with the version and category such a container states for them.
struct SMemoryEncoded {
    EEncodeResult result = ENCODE_FAILED;
    std::vector<uint8_t> payload;
    int32_t version = 0;
    int32_t category = 0;
};

// Codes the file on the calling thread, for callers that want a few small samples at
// once without the worker pool (the virtual instrument's demo, tests).
SMemoryEncoded EncodeInMemory(const SCodecFormat& format, const SMemorySampleFile& file);

// What a decode of a payload held in memory read: its format and how many strokes it
// holds, each read whole.
struct SMemoryDecoded {
    EDecodeResult result = DECODE_FAILED;
    SCodecFormat format;
    int32_t category = -1;  // -1 when the file has no category section
    uint8_t subCategory = 0;
    size_t strokes = 0;
};

// Reads every section and every stroke of a payload, on the calling thread.
SMemoryDecoded DecodeInMemory(const std::vector<uint8_t>& payload);

} // namespace Orsk::Codec
