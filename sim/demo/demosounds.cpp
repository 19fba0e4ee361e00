#include "sim/demo/demosounds.h"

#include <cmath>
#include <stdexcept>

#include "orsk/codec/memorycoding.h"

namespace Sim::Demo {

namespace {

// A USP file: "MUSP", the format code, the byte sum of everything from the block on, then
// the block with the content code, the bank, the minor digit and the location plus one.
constexpr size_t kUspBlock = 22;
constexpr size_t kPianoSize = 3072;

void Put16(Bytes& data, size_t at, uint16_t value)
{
    data[at] = static_cast<uint8_t>(value >> 8);
    data[at + 1] = static_cast<uint8_t>(value);
}

// The format codes of the three piano formats, read as decimal digits: 440, 450 and 464.
uint16_t FormatCode(int major)
{
    switch (major) {
    case 4: return 0x0440;
    case 5: return 0x0450;
    default: return 0x0464;
    }
}

} // namespace

Bytes PlainData(uint32_t size, uint32_t seed)
{
    Bytes data(size);
    uint32_t state = seed * 2654435761u + 1;
    for (uint32_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        data[i] = static_cast<uint8_t>((i / 64 + (state >> 24)) & 0xFF);
    }
    return data;
}

Bytes PianoData(const SDemoPiano& piano)
{
    Bytes data = PlainData(kPianoSize, piano.seed);
    data[0] = 'M';
    data[1] = 'U';
    data[2] = 'S';
    data[3] = 'P';
    Put16(data, 4, FormatCode(piano.major));
    Put16(data, kUspBlock, FormatCode(piano.major));
    data[24] = piano.bank;
    data[25] = 0;
    data[26] = static_cast<uint8_t>(piano.minor);
    data[124] = static_cast<uint8_t>(piano.location + 1);
    uint32_t sum = 0;
    for (size_t i = kUspBlock; i < data.size(); ++i)
        sum += data[i];
    for (int b = 0; b < 4; ++b)
        data[6 + b] = static_cast<uint8_t>(sum >> (24 - 8 * b));
    return data;
}

uint32_t PianoVersion(const SDemoPiano& piano)
{
    return static_cast<uint32_t>(piano.major * 100 + piano.minor * 10);
}

SDemoSampleData SampleData(const SDemoSample& sample)
{
    namespace Codec = Orsk::Codec;
    // Two short mono strokes a fifth apart: enough for a key map of two zones.
    Codec::SMemorySampleFile file;
    file.name = sample.name.utf8_string();
    file.category = sample.category;
    file.subCategory = sample.subCategory;
    const double pitch = 0.02 + 0.003 * (sample.seed % 11);
    for (uint32_t stroke = 0; stroke < 2; ++stroke) {
        Codec::SMemoryStroke memory;
        memory.info.m_id = stroke + 1;
        memory.info.m_rootKey = 72 - 24 * static_cast<int32_t>(stroke);
        memory.info.m_loop = true;
        const int32_t frames = 600;
        int32_t peak = 0;
        for (int32_t i = 0; i < frames; ++i) {
            const auto value = static_cast<int32_t>(std::lround(6000.0 * std::sin(i * pitch * (stroke ? 1.5 : 1.0))));
            memory.values.push_back(value);
            if (std::abs(value) > std::abs(peak))
                peak = value;
        }
        memory.header.rate = 44100;
        memory.header.channels = 1;
        memory.header.bits = 14;
        memory.header.end = frames;
        memory.header.loopStart = frames / 2;
        memory.header.level = peak;
        memory.header.peak = peak;
        file.strokes.push_back(std::move(memory));
    }
    const Codec::SCodecFormat format = sample.variant == 3   ? Codec::SCodecFormat(3, 1, 2, 12)
                                       : sample.variant == 4 ? Codec::SCodecFormat(4, 0, 2, 5)
                                                             : Codec::SCodecFormat(sample.variant, 0, 1, 0);
    const Codec::SMemoryEncoded encoded = Codec::EncodeInMemory(format, file);
    if (encoded.result != Codec::ENCODE_SUCCESS)
        throw std::runtime_error("the demo tone of " + sample.name.ToStdString() + " cannot be coded: " +
                                 Codec::GetEncodeResultText(encoded.result));
    // The category is what a reader of the file finds: the older containers hold none and
    // read as the default one.
    const Codec::SMemoryDecoded decoded = Codec::DecodeInMemory(encoded.payload);
    if (decoded.result != Codec::DECODE_SUCCESS)
        throw std::runtime_error("the demo tone of " + sample.name.ToStdString() + " does not read back: " +
                                 Codec::GetDecodeResultText(decoded.result));
    return {encoded.payload, static_cast<uint32_t>(encoded.version),
            decoded.category * 65536 + decoded.subCategory};
}

} // namespace Sim::Demo
