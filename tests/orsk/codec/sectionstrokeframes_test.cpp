/*
 * Joins the stroke encoder, the stroke section and the frame decoder: what was coded must decode
 * to the same values after a trip through a container. Two strokes are encoded into streams of
 * their own, decoded there for reference, and appended as sections. They are then found by id and
 * decoded from the container, starting where the section reader left the stream.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framecodingfixtures.h"
#include "orsk/codec/binstreammemory.h"
#include "orsk/codec/encodeoptions.h"
#include "orsk/codec/internal/smpstreammemory.h"
#include "orsk/codec/internal/strokelayout.h"
#include "orsk/codec/progress.h"
#include "orsk/codec/smpheader.h"
#include "orsk/codec/strokeinfo.h"
#include "orsk/codec/ud1/framedecoder.h"
#include "orsk/codec/ud1/sectionstroke.h"
#include "orsk/codec/ud1/strokeencoder.h"
#include "orsk/codec/ud1/strokereader.h"
#include "tests/orsk/codec/sectionfixture.h"

using namespace Orsk::Codec;
using namespace Orsk::Codec::UD1;
using namespace Sorvel::Test;

namespace {

// Decodes from the stream's current position without seeking, so the caller decides where the
// frames begin. A failed decode is recorded but does not stop the test; the values gathered so far
// are returned.
std::vector<int32_t> Decode(const SCodecParams& params, CBinStream& in, int32_t channels)
{
    CSmpStreamMemory out;
    EXPECT_EQ(CFrameDecoder(params).Decode(in, channels, out), CFrameDecoder::RESULT_OK);
    std::vector<int32_t> values(out.GetSize());
    out.ReadAt(values.data(), out.GetSize(), 0);
    return values;
}

} // namespace

// Two coded strokes in one container: each is found by its id, the stream is left at its
// first frame, and its word positions name the frame boundaries the encoder chose.
TEST(SectionStrokeFrames, CodedStrokesAreFoundAndDecodeAsCoded)
{
    for (const SCodecFormat& format : {kVariant1, kVariant2, kVariant3, kVariant4}) {
        SCOPED_TRACE(format.variant);
        const SCodecParams& params = format.GetParams();
        CBinStreamMemory container;
        WriteContainer(format, container, {});
        struct SCoded {
            SStrokeLayout layout;
            std::vector<uint8_t> frames;
            std::vector<int32_t> values;
        } coded[2];
        for (uint32_t id = 0; id < 2; ++id) {
            // Stroke 0 is mono with its loop at 1000, and stroke 1 is stereo with its loop at
            // 1333, so mixing them up would show in the channels, the positions and the values.
            const auto source = MakeStroke(
                {.signal = SIGNAL_SINE, .bits = 16, .channels = int32_t(id + 1), .frames = 3000, .looped = true,
                 .loopStart = 1000 + int32_t(id) * 333, .seed = id + 1});
            CStrokeReader reader(*source, 16, 0);
            CProgress progress;
            CBinStreamMemory frames;
            SStrokeLayout& layout = coded[id].layout;
            CStrokeEncoder(params, SEncodeOptions(), progress, int32_t(id)).Encode(reader, true, frames, layout);
            coded[id].frames = Content(frames);
            // Encoding leaves the stream behind the frames, so it is rewound before decoding.
            frames.Seek(0);
            // The reference is the decoded result and not the source, so the test says nothing
            // about how closely the coding follows the signal.
            coded[id].values = Decode(params, frames, source->GetHeader().channels);

            SStrokeInfo info;
            info.m_id = id;
            SSmpHeader header = source->GetHeader();
            CSectionStroke(info, header, layout, frames, {}).Write(format, params, container);
        }
        const std::vector<uint8_t> bytes = Content(container);

        // Stroke 1 lies behind stroke 0 and is read first; a new stream for each read keeps one
        // result from depending on the other.
        for (uint32_t id : {1u, 0u}) {
            SStrokeInfo info;
            SSmpHeader header;
            SStrokeLayout layout;
            Util::CBinStreamRef in(bytes.data(), uint32_t(bytes.size()));
            ASSERT_EQ(CSectionStroke(id, info, header, layout).Read(format, params, in), SECTION_READ);
            EXPECT_EQ(header.channels, int32_t(id + 1));
            EXPECT_EQ(in.Tell(), uint32_t(layout.m_start) * uint32_t(params.bytesPerWord));
            const SStrokeLayout& written = coded[id].layout;
            // The section moves the positions to where it lies in the container, so distances from
            // the start are compared instead of absolute words.
            EXPECT_EQ(layout.m_firstEnd - layout.m_start, written.m_firstEnd - written.m_start);
            EXPECT_EQ(layout.m_loopStart - layout.m_start, written.m_loopStart - written.m_start);
            EXPECT_EQ(layout.m_end - layout.m_start, written.m_end - written.m_start);
            EXPECT_EQ(layout.m_loopStart % params.alignWords, 0);
            // Nothing tells the decoder where the frames end. Behind stroke 0 comes the section of
            // stroke 1, so decoding has to stop by itself.
            EXPECT_EQ(Decode(params, in, header.channels), coded[id].values);
        }
    }
}
