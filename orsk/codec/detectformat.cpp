/*
 * Recognises a sample container by its tag and version, then confirms it by opening the first
 * section. For the newer containers the generation and revision are read straight after that
 * opening, so nothing may move the stream in between; the search for the map section comes after
 * them. A failure at any step gives the all-zero format.
 */
#include "orsk/codec/detectformat.h"

#include "orsk/codec/binstream.h"
#include "orsk/codec/codecformat.h"
#include "orsk/codec/ud1/sectiondescriptor.h"
#include "orsk/codec/ud1/sectionframing.h"

namespace Orsk::Codec {

namespace {

constexpr uint32_t kNewerTag = UD1::MakeTag("USMP");
constexpr uint32_t kOlderTag = UD1::MakeTag("UDS");
constexpr uint32_t kMapTag = UD1::MakeTag("map");
constexpr uint32_t kFirstMapVersion = 12;

// The variant that the container header's tag and version name; 0 for none.
int32_t ReadVariant(CBinStream& stream)
{
    stream.Seek(0);
    if (stream.ReadU32BE() == kNewerTag) {
        switch (stream.ReadU32BE()) {
        case 40:
            return 4;
        case 30:
            return 3;
        default:
            return 0;
        }
    }
    // The newer tag took four bytes, while the older one is three bytes with a 16-bit version
    // behind it, so reading starts over.
    stream.Seek(0);
    if (stream.ReadU24BE() != kOlderTag)
        return 0;
    switch (stream.ReadU16BE()) {
    case 11:
        return 2;
    case 8:
        return 1;
    default:
        return 0;
    }
}

SCodecFormat Recognise(CBinStream& stream)
{
    const int32_t variant = ReadVariant(stream);
    // ReadVariant does not check its reads; a stream that failed during them is caught here.
    if (variant == 0 || stream.IsFailed())
        return {};
    // The generation is not known yet, so the probe's 0 selects set D for variants 3 and 4, and
    // set C for the older ones.
    const SCodecFormat probe(variant, 0, 0, 0);
    UD1::CSectionFraming framing(probe, probe.GetParams(), stream);
    if (framing.OpenFirst() != UD1::SECTION_READ)
        return {};
    // Nothing more is read for the older containers: their generation is fixed at 1.
    if (probe.IsOlderContainer())
        return SCodecFormat(variant, 0, 1, 0);

    const int32_t generation = stream.ReadU16BE();
    const int32_t revision = stream.ReadU16BE();
    if (stream.IsFailed())
        return {};
    int32_t mapFlag = 0;
    if (variant == 3) {
        // The map's version decides which map and stroke versions the file is written with.
        if (framing.SeekSection(kMapTag) != UD1::SECTION_READ)
            return {};
        mapFlag = framing.GetHeader().version != kFirstMapVersion ? 1 : 0;
    }
    return SCodecFormat(variant, mapFlag, generation, revision);
}

} // namespace

SCodecFormat DetectFormat(CBinStream& stream)
{
    const uint32_t position = stream.Tell();
    const SCodecFormat format = Recognise(stream);
    // Put back whether or not a format was found, as Recognise starts from position 0.
    stream.Seek(position);
    return format;
}

} // namespace Orsk::Codec
