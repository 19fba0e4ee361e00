/*
 * Checks how a stroke section is laid out, found and read back: word positions, alignment, decay
 * slots, rate and gain. A sample stroke is written behind an empty container, then read by id or
 * at a known position into fresh structures, and some fields are also compared byte by byte.
 * Positions in the layout are absolute word positions in the stream, so what stands before a
 * section changes its padding and its stored start. Values that do not fit must throw before
 * anything reaches the stream. Gain has its own group of tests, because it is split into mantissa
 * and exponent and may be scaled to the loudest stroke.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "orsk/codec/internal/codecparams.h"
#include "orsk/codec/internal/legacyzonetable.h"
#include "orsk/codec/internal/strokelayout.h"
#include "orsk/codec/internal/valueconversions.h"
#include "orsk/codec/smpencode.h"
#include "orsk/codec/smpheader.h"
#include "orsk/codec/strokeinfo.h"
#include "orsk/codec/ud1/sectiondescriptor.h"
#include "orsk/codec/ud1/sectionframing.h"
#include "orsk/codec/ud1/sectionstroke.h"
#include "tests/orsk/codec/bytepattern.h"
#include "tests/orsk/codec/sectionfixture.h"

using namespace Orsk::Codec;
using namespace Orsk::Codec::UD1;
using namespace Sorvel::Test;

namespace {

// Body offsets of the fields checked byte by byte.
constexpr size_t kRateAt = 6;
// Three mantissa bytes, with the exponent in the byte after them, which is why the gain tests
// slice four bytes from here. Offsets count from the body, so a test adds the section header of 9
// or 12 bytes.
constexpr size_t kMantissaAt = 9;
constexpr size_t kLevelAt = 13;
constexpr size_t kStartAt = 18;
constexpr size_t kSlot1At = 22;
constexpr size_t kSlot3At = 40;

// The parts a stroke section is written from or read into. A read leaves the frames member empty;
// ReadStroke returns the frame bytes in framesAtPosition instead.
struct SStroke {
    SStrokeInfo info;
    SSmpHeader header;
    SStrokeLayout layout;
    std::vector<uint8_t> frames;
};

SStroke SampleStroke(uint32_t id, const SCodecFormat& format)
{
    SStroke stroke;
    stroke.info.m_id = id;
    stroke.info.m_byteA = 3;
    stroke.info.m_rootKey = 60;
    stroke.info.m_decayTime = 1.5f;
    stroke.info.m_decayOn = true;
    stroke.info.m_v11Word = 0xDEADBEEF;
    stroke.info.m_v11Byte = 7;
    stroke.header.rate = 44100;
    stroke.header.channels = 2;
    stroke.header.bits = 16;
    // Positions in words relative to the stroke's own start: first end 10, loop start 20, end 50,
    // followed by the level. The frames below are 50 words long to match the end.
    stroke.layout = {0, 10, 20, 50, -1000, 0, 0, 0, 0};
    stroke.frames = BytePattern(size_t(50 * format.GetParams().bytesPerWord));
    return stroke;
}

// Appends one section at the stream's current end. The default scale leaves the gain unscaled, and
// an encode error passes through to the caller.
void WriteStroke(const SCodecFormat& format, CBinStreamMemory& out, SStroke& stroke, SStrokeGainScale scale = {})
{
    CBinStreamMemory frames;
    WriteAll(frames, stroke.frames);
    CSectionStroke(stroke.info, stroke.header, stroke.layout, frames, scale).Write(format, format.GetParams(), out);
}

// Strokes follow one another in the order given, so a later one lies at a different position and
// may get different padding than it would alone.
std::vector<uint8_t> Container(const SCodecFormat& format, std::vector<SStroke*> strokes)
{
    CBinStreamMemory out;
    WriteContainer(format, out, {});
    for (SStroke* stroke : strokes)
        WriteStroke(format, out, *stroke);
    return Content(out);
}

struct SStrokeRead {
    ESectionResult result;
    SStroke stroke;
    std::vector<uint8_t> framesAtPosition;
};

// Frame bytes are taken straight after the read, without a seek, so they also prove where the
// reader left the stream. With frameBytes 0 the position is not looked at.
SStrokeRead ReadStroke(const SCodecFormat& format, const std::vector<uint8_t>& bytes, uint32_t id,
                       CLegacyZoneTable* legacy = nullptr, size_t frameBytes = 0)
{
    SStrokeRead read;
    Util::CBinStreamRef in(bytes.data(), uint32_t(bytes.size()));
    CSectionStroke reader(id, read.stroke.info, read.stroke.header, read.stroke.layout, legacy);
    read.result = reader.Read(format, format.GetParams(), in);
    for (size_t i = 0; i < frameBytes; ++i)
        read.framesAtPosition.push_back(in.ReadU8());
    return read;
}

// Holds for the first section behind an empty container; a later section needs the size of those
// before it as well.
uint32_t BodyStart(const SCodecFormat& format)
{
    return uint32_t(WriteContainer(format, {}).size()) + (format.IsOlderContainer() ? 9 : 12);
}

} // namespace

TEST(SectionStroke, EveryVariantRoundTripsTheSampleAndFindsItsFrames)
{
    for (const SCodecFormat& format : {kVariant1, kVariant2, kVariant3, kVariant3Later, kVariant4}) {
        SStroke written = SampleStroke(5, format);
        const std::vector<uint8_t> bytes = Container(format, {&written});
        const SStrokeRead read = ReadStroke(format, bytes, 5, nullptr, written.frames.size());
        ASSERT_EQ(read.result, SECTION_READ) << format.variant;
        const SCodecParams& params = format.GetParams();
        // The fields m_v11Word and m_v11Byte are stored by variant 4 and by formats with a map
        // flag. The other formats drop them, and they read back as 0.
        const bool v11 = format.variant == 4 || format.mapFlag != 0;
        SCOPED_TRACE(format.variant * 10 + format.mapFlag);

        SStrokeInfo info = written.info;
        // SampleStroke does not set this; the reader reports a loop because the layout has one.
        info.m_loop = true;
        info.m_v11Word = v11 ? info.m_v11Word : 0;
        info.m_v11Byte = v11 ? info.m_v11Byte : 0;
        // Decay time and gain are copied from the result so that the comparison covers the
        // remaining fields exactly; both are checked with their own tolerances below.
        info.m_decayTime = read.stroke.info.m_decayTime;
        info.m_gainDb = read.stroke.info.m_gainDb;
        info.m_gainStored = true;
        // The reader keeps the raw gain fields beside the value in dB, so that a later write can
        // reproduce them without rounding.
        info.m_storedGainMantissa = 528032;
        info.m_storedGainExponent = 9;
        EXPECT_EQ(read.stroke.info, info);
        if (format.IsNewerContainer()) {
            EXPECT_EQ(read.stroke.info.m_decayTime, 1.5f);
        } else {
            // The older containers hold the decay as a 24-bit coefficient, so the time comes back
            // rounded.
            EXPECT_NEAR(read.stroke.info.m_decayTime, 1.5, 1e-3);
        }
        // 0 dB unscaled: mantissa 2^22 x 10^-0.9, exponent 1 + 24 - 16. The 16-bit values
        // read back at 14 bits, 12 dB softer.
        EXPECT_EQ(read.stroke.layout.m_gainMantissa, 528032);
        EXPECT_EQ(read.stroke.layout.m_gainExponent, 9);
        EXPECT_NEAR(read.stroke.info.m_gainDb, -20 * std::log10(4.0), 1e-4);
        // Rate and channels come from the section. The bit depth does not: it was written as 16
        // and reads back as 0.
        EXPECT_EQ(read.stroke.header, (SSmpHeader{44100, 2, 0, 0, 0, 0, 0, 0}));

        // Absolute positions, the loop start aligned, the stream at the first frame.
        const SStrokeLayout& layout = read.stroke.layout;
        EXPECT_EQ(layout.m_loopStart % params.alignWords, 0);
        EXPECT_EQ(layout.m_firstEnd - layout.m_start, 10);
        EXPECT_EQ(layout.m_loopStart - layout.m_start, 20);
        EXPECT_EQ(layout.m_end - layout.m_start, 50);
        // The older containers keep the magnitude of the level and lose its sign.
        EXPECT_EQ(layout.m_level, format.IsOlderContainer() ? 1000 : -1000);
        EXPECT_EQ(read.framesAtPosition, written.frames);
    }
}

TEST(SectionStroke, LoopStartIsAlignedByPaddingBeforeTheFrames)
{
    // Variant 3 at 1024: v = (108 + 1024) / 4 = 283, 283 mod 32 = 27, so 5 words of padding.
    CBinStreamMemory out;
    WriteContainer(kVariant3, out, {});
    CSectionFraming framing(kVariant3, kVariant3.GetParams(), out);
    framing.Open({MakeTag("fill"), 1, -1});
    // The filler makes the stroke section begin at byte 1024 exactly, which the worked positions
    // depend on.
    while (out.Tell() < 1024)
        out.WriteU8(0);
    framing.Close();
    SStroke stroke = SampleStroke(1, kVariant3);
    // With a loop start of 0 the start and the loop start are the same word, so the stored start
    // itself is aligned.
    stroke.layout.m_loopStart = 0;
    WriteStroke(kVariant3, out, stroke);
    const std::vector<uint8_t> bytes = Content(out);
    // 283 + 5 = 288, which is 9 x 32. The 5 padding words are the 20 zero bytes from 1132, and the
    // frames begin at 288 x 4 = 1152.
    EXPECT_EQ(Slice(bytes, 1024 + 12 + kStartAt, 4), BigEndian(288, 4));
    EXPECT_EQ(Slice(bytes, 1024 + 108, 20), std::vector<uint8_t>(20, 0));
    EXPECT_EQ(Slice(bytes, 1152, stroke.frames.size()), stroke.frames);

    // Variant 1 at 0: v = 96 / 3 = 32; a loop start of 20 needs 75 words to reach 127.
    CBinStreamMemory older;
    SStroke first = SampleStroke(1, kVariant1);
    // Written to a bare stream without a container, so positions count from 0.
    WriteStroke(kVariant1, older, first);
    const std::vector<uint8_t> olderBytes = Content(older);
    // The loop start is what gets aligned, not the start: 32 + 75 = 107 is stored, and 107 + 20 =
    // 127.
    EXPECT_EQ(Slice(olderBytes, 9 + kStartAt, 4), BigEndian(107, 4));
    EXPECT_EQ(Slice(olderBytes, 107 * 3, first.frames.size()), first.frames);
}

TEST(SectionStroke, DecaySlotsAndLevelBytes)
{
    for (const SCodecFormat& format : {kVariant1, kVariant2, kVariant3, kVariant4}) {
        SStroke stroke = SampleStroke(1, format);
        stroke.info.m_decayOn = false;
        const std::vector<uint8_t> bytes = Container(format, {&stroke});
        const uint32_t body = BodyStart(format);
        // The lowest signed 24-bit value marks a decay that is off, and it goes into both slots.
        const std::vector<uint8_t> noDecay = {0x80, 0, 0};
        EXPECT_EQ(Slice(bytes, body + kSlot3At, 3), noDecay);
        EXPECT_EQ(Slice(bytes, body + kSlot1At, 3), noDecay);
        // 1000 is 0x0003E8, and -1000 in 24-bit two's complement is 0xFFFC18.
        const std::vector<uint8_t> level = format.IsOlderContainer() ? std::vector<uint8_t>{0x00, 0x03, 0xE8}
                                                                     : std::vector<uint8_t>{0xFF, 0xFC, 0x18};
        EXPECT_EQ(Slice(bytes, body + kLevelAt, 3), level) << format.variant;
        EXPECT_EQ(Slice(bytes, body + kRateAt, 2), (std::vector<uint8_t>{0xAC, 0x44}));
        const SStrokeRead read = ReadStroke(format, bytes, 1);
        ASSERT_EQ(read.result, SECTION_READ);
        EXPECT_FALSE(read.stroke.info.m_decayOn);
        if (format.IsOlderContainer()) {
            // With the decay off, the older containers give no time back: the 1.5 that was set
            // reads as 0.
            EXPECT_EQ(read.stroke.info.m_decayTime, 0.0f);
        }
    }
    // Variant 1 keeps its decay in slot 1 as well.
    SStroke stroke = SampleStroke(1, kVariant1);
    const std::vector<uint8_t> bytes = Container(kVariant1, {&stroke});
    // The expected bytes come from the same conversion that the library offers, so this checks
    // where the coefficient is put and not the formula.
    const std::vector<uint8_t> coefficient = BigEndian(uint32_t(TimeToCoefficient(1.5, 21700)), 3);
    EXPECT_EQ(Slice(bytes, BodyStart(kVariant1) + kSlot1At, 3), coefficient);
    EXPECT_EQ(Slice(bytes, BodyStart(kVariant1) + kSlot3At, 3), coefficient);
}

// Stroke 7 comes first, so finding 9 means walking past a section of the same kind. The changed
// root key shows which of the two was read.
TEST(SectionStroke, FindsTheSectionOfItsSample)
{
    SStroke seven = SampleStroke(7, kVariant4);
    SStroke nine = SampleStroke(9, kVariant4);
    nine.info.m_rootKey = 72;
    const std::vector<uint8_t> bytes = Container(kVariant4, {&seven, &nine});
    const SStrokeRead read = ReadStroke(kVariant4, bytes, 9);
    ASSERT_EQ(read.result, SECTION_READ);
    EXPECT_EQ(read.stroke.info.m_rootKey, 72);
    // An id that is absent among existing strokes is told apart from a container without strokes.
    EXPECT_EQ(ReadStroke(kVariant4, bytes, 8).result, SECTION_NO_SUCH_STROKE);
    EXPECT_EQ(ReadStroke(kVariant4, WriteContainer(kVariant4, {}), 8).result, SECTION_NOT_FOUND);
    // A stroke section written with the map flag has another version and is refused by the plain
    // variant 3 format, even though the id matches.
    EXPECT_EQ(ReadStroke(kVariant3, Container(kVariant3Later, {&seven}), 7).result, SECTION_VERSION_MISMATCH);
}

// A reader that indexed the sections reads a stroke where it lies; a position that holds
// another sample's section or no stroke section at all is refused, never read as this one.
TEST(SectionStroke, ReadAtAnIndexedPositionChecksWhatLiesThere)
{
    SStroke seven = SampleStroke(7, kVariant4);
    SStroke nine = SampleStroke(9, kVariant4);
    nine.info.m_rootKey = 72;
    const std::vector<uint8_t> bytes = Container(kVariant4, {&seven, &nine});
    const uint32_t sevenAt = uint32_t(WriteContainer(kVariant4, {}).size());
    CBinStreamMemory first;
    WriteContainer(kVariant4, first, {});
    WriteStroke(kVariant4, first, seven);
    // Sections are appended in order, so the length of a container that holds just stroke 7 is the
    // offset of stroke 9 in the larger one.
    const uint32_t nineAt = uint32_t(Content(first).size());

    // A stroke section with a different id gives SECTION_NO_SUCH_STROKE. A position without a
    // complete stroke header gives SECTION_NOT_FOUND, and so does one past the end of the stream.
    const struct {
        uint32_t id;
        uint32_t at;
        ESectionResult result;
    } cases[] = {
        {9, nineAt, SECTION_READ},
        {7, sevenAt, SECTION_READ},
        {9, sevenAt, SECTION_NO_SUCH_STROKE},
        {9, 0, SECTION_NOT_FOUND},                       // the container header's section
        {9, uint32_t(bytes.size()) - 4, SECTION_NOT_FOUND}, // a header cut short
        {9, uint32_t(bytes.size()) + 12, SECTION_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " at " << c.at);
        SStroke read;
        Util::CBinStreamRef in(bytes.data(), uint32_t(bytes.size()));
        CSectionStroke reader(c.id, read.info, read.header, read.layout);
        // The stream still stands at 0 here, so ReadAt has to go to the given position by itself.
        ASSERT_EQ(reader.ReadAt(kVariant4, kVariant4.GetParams(), in, c.at), c.result);
        if (c.result == SECTION_READ) {
            EXPECT_EQ(read.info.m_rootKey, c.id == 9 ? 72 : 60);
            // The stream is at the frames, as after a walk.
            const SStrokeRead walked = ReadStroke(kVariant4, bytes, c.id);
            EXPECT_EQ(read.layout, walked.stroke.layout);
            // The layout counts words and the stream counts bytes, hence the factor.
            EXPECT_EQ(in.Tell(), uint32_t(read.layout.m_start) * uint32_t(kVariant4.GetParams().bytesPerWord));
        }
    }
}

// The table holds records for strokes 3 and 4. Reading stroke 4 puts its root key 60 into the
// matching record and leaves the other at 0, so the match is by id and not by order.
TEST(SectionStroke, OlderContainerGivesTheLegacyZoneItsRootKey)
{
    for (const SCodecFormat& format : {kVariant1, kVariant2}) {
        SStroke stroke = SampleStroke(4, format);
        CLegacyZoneTable legacy;
        legacy.AddV2(3, 50, 0);
        legacy.AddV2(4, 70, 0);
        ASSERT_EQ(ReadStroke(format, Container(format, {&stroke}), 4, &legacy).result, SECTION_READ);
        EXPECT_EQ(legacy.GetRecords()[0].m_rootKey, 0);
        EXPECT_EQ(legacy.GetRecords()[1].m_rootKey, 60);
    }
}

// The tune is folded into the stored rate: 48000 Hz raised by 1200 cents is 96000, more than the
// 65535 that two bytes hold. The unchanged length shows that the error comes before the first byte
// is written.
TEST(SectionStroke, RateTheFieldCannotHoldIsAnEncodeError)
{
    SStroke stroke = SampleStroke(1, kVariant4);
    stroke.header.rate = 48000;
    stroke.info.m_tuneCents = 1200;
    CBinStreamMemory out;
    WriteContainer(kVariant4, out, {});
    const uint32_t before = out.GetLength();
    EXPECT_THROW(WriteStroke(kVariant4, out, stroke), CSmpEncode::EException);
    EXPECT_EQ(out.GetLength(), before);

    stroke.info.m_tuneCents = 0;
    const std::vector<uint8_t> bytes = Container(kVariant4, {&stroke});
    EXPECT_EQ(Slice(bytes, BodyStart(kVariant4) + kRateAt, 2), (std::vector<uint8_t>{0xBB, 0x80}));
    // A tune of -1200 cents halves the stored rate.
    stroke.info.m_tuneCents = -1200;
    EXPECT_EQ(ReadStroke(kVariant4, Container(kVariant4, {&stroke}), 1).stroke.header.rate, 24000);
}

TEST(SectionStroke, GainIsScaledToTheLoudestStroke)
{
    // Largest level 4096: factor 2 = 0.5 x 2^2, so 0 dB stores 2^22 x 10^-0.9 with the
    // exponent 2 + 24 - 16.
    SStroke stroke = SampleStroke(1, kVariant4);
    CBinStreamMemory out;
    WriteContainer(kVariant4, out, {});
    // The largest level is negative here to show that its magnitude counts: 8192 / 4096 = 2.
    WriteStroke(kVariant4, out, stroke, {true, -4096});
    const std::vector<uint8_t> bytes = Content(out);
    const uint32_t body = BodyStart(kVariant4);
    // 0x080EA0 is 528032, the same mantissa as unscaled; the factor of 2 goes wholly into the
    // exponent, 10 instead of 9.
    EXPECT_EQ(Slice(bytes, body + kMantissaAt, 4), (std::vector<uint8_t>{0x08, 0x0E, 0xA0, 2 + 24 - 16}));
    // A largest level of 0 counts as 1 rather than dividing by zero.
    CBinStreamMemory silent;
    WriteStroke(kVariant4, silent, stroke, {true, 0});
    // A level of 1 gives the factor 8192 = 0.5 x 2^14. There is no container in this stream, so
    // the body starts right after the 12 header bytes.
    EXPECT_EQ(Slice(Content(silent), 12 + kMantissaAt, 4), (std::vector<uint8_t>{0x08, 0x0E, 0xA0, 14 + 24 - 16}));
}

namespace {

// The gain a stroke of 14-bit values reads back with after it was written with gainDb.
SStrokeRead GainRoundTrip(const SCodecFormat& format, float gainDb, SStrokeGainScale scale = {})
{
    SStroke stroke = SampleStroke(1, format);
    // With 14-bit values nothing is lost to the bit depth, so the gain read back can be compared
    // directly. The exponent at 0 dB becomes 1 + 24 - 14 = 11.
    stroke.header.bits = 14;
    stroke.info.m_gainDb = gainDb;
    CBinStreamMemory out;
    WriteContainer(format, out, {});
    WriteStroke(format, out, stroke, scale);
    return ReadStroke(format, Content(out), 1);
}

} // namespace

TEST(SectionStroke, WrittenGainReadsBackAsItself)
{
    // 0 dB stores the mantissa that reads back as 0 dB, not the 2^-3 that read back as
    // -0.0618 dB; large gains move their excess into the exponent.
    // Within half a step of the mantissa: a gain of -60 dB keeps only 528 steps.
    const struct {
        // At 30 dB the mantissa is 528032 x 31.6, about 16.7 million, and still fits 24 bits. At
        // 48 dB it would be about 132.6 million, so it is divided by 2^3 and the exponent rises
        // from 11 to 14. At 120 dB the shift is 15, which gives 26.
        float gainDb;
        int32_t exponent;
        double tolerance;
    } cases[] = {{-60.0f, 11, 1e-2}, {-6.0f, 11, 2e-5}, {0.0f, 11, 2e-5}, {0.5f, 11, 2e-5}, {18.0f, 11, 2e-5},
                 {24.0f, 11, 2e-5},  {30.0f, 11, 2e-5}, {48.0f, 14, 2e-5}, {120.0f, 26, 2e-5}};
    for (const SCodecFormat& format : {kVariant1, kVariant2, kVariant3, kVariant4}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "variant " << format.variant << ", " << c.gainDb << " dB");
            const SStrokeRead read = GainRoundTrip(format, c.gainDb);
            ASSERT_EQ(read.result, SECTION_READ);
            EXPECT_NEAR(read.stroke.info.m_gainDb, c.gainDb, c.tolerance);
            EXPECT_EQ(read.stroke.layout.m_gainExponent, c.exponent);
            EXPECT_LE(read.stroke.layout.m_gainMantissa, 0xFFFFFF);
        }
    }
    EXPECT_EQ(GainRoundTrip(kVariant4, 0.0f).stroke.layout.m_gainMantissa, 528032);
}

TEST(SectionStroke, GainTheFieldsCannotHoldIsAnEncodeError)
{
    // A NaN compares false with any bound, so a plain range check would let it through; it needs
    // to be caught as well as the values that are too large.
    for (const float gainDb : {1000.0f, std::nanf(""), std::numeric_limits<float>::infinity()}) {
        SStroke stroke = SampleStroke(1, kVariant4);
        stroke.info.m_gainDb = gainDb;
        CBinStreamMemory out;
        WriteContainer(kVariant4, out, {});
        const uint32_t before = out.GetLength();
        EXPECT_THROW(WriteStroke(kVariant4, out, stroke), CSmpEncode::EException) << gainDb;
        EXPECT_EQ(out.GetLength(), before);
    }
}

TEST(SectionStroke, GainReadFromAFileIsWrittenBackAsItWas)
{
    for (const SCodecFormat& format : {kVariant1, kVariant3, kVariant4}) {
        SCOPED_TRACE(format.variant);
        // Written once scaled to a loudest stroke of 4096: 6 dB louder.
        const SStrokeRead first = GainRoundTrip(format, 3.0f, {true, 4096});
        ASSERT_EQ(first.result, SECTION_READ);
        EXPECT_NEAR(first.stroke.info.m_gainDb, 3.0 + 20 * std::log10(2.0), 1e-4);

        // Written again from what was read, scaling on: the same fields, the same gain.
        SStroke again = SampleStroke(1, format);
        again.header.bits = 14;
        // Carries over the stored mantissa and exponent along with the gain in dB, which is what
        // lets the writer repeat the fields.
        again.info = first.stroke.info;
        CBinStreamMemory out;
        WriteContainer(format, out, {});
        WriteStroke(format, out, again, {true, 4096});
        const SStrokeRead second = ReadStroke(format, Content(out), 1);
        // Compared exactly. Scaling applied a second time would add another 6 dB.
        EXPECT_EQ(second.stroke.info.m_gainDb, first.stroke.info.m_gainDb);
        EXPECT_EQ(second.stroke.layout.m_gainMantissa, first.stroke.layout.m_gainMantissa);
        EXPECT_EQ(second.stroke.layout.m_gainExponent, first.stroke.layout.m_gainExponent);

        // A gain changed after reading is stored as given, and not scaled either.
        again.info.m_gainDb = -2.0f;
        // The old mantissa and exponent are still in the info, so the writer has to notice that
        // the gain in dB no longer belongs to them.
        CBinStreamMemory changed;
        WriteContainer(format, changed, {});
        WriteStroke(format, changed, again, {true, 4096});
        EXPECT_NEAR(ReadStroke(format, Content(changed), 1).stroke.info.m_gainDb, -2.0, 1e-4);

        // Values shifted one bit down at encoding read back 6 dB louder.
        again.info = first.stroke.info;
        again.layout.m_shift = -1;
        CBinStreamMemory shifted;
        WriteContainer(format, shifted, {});
        WriteStroke(format, shifted, again, {true, 4096});
        const SStrokeRead louder = ReadStroke(format, Content(shifted), 1);
        EXPECT_EQ(louder.stroke.layout.m_gainMantissa, first.stroke.layout.m_gainMantissa);
        // One bit is a factor of 2, so it adds 1 to the exponent and leaves the mantissa as it
        // was.
        EXPECT_EQ(louder.stroke.layout.m_gainExponent, first.stroke.layout.m_gainExponent + 1);
    }
}
