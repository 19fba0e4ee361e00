/*
 * Converts lists of sample files with the multi-file transcoder and checks the outputs by decoding
 * them again. A test encodes its inputs into a scratch folder, starts the transcoder with a
 * recorder as its owner and pumps events until the run has ended and is idle. The recorder is
 * declared before the transcoder that is given its pointer, so that it is destroyed after it. What
 * is checked ranges from sample values, gains and output paths to failures, refused starts and
 * cancels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <set>

#include <wx/filename.h>

#include "orsk/codec/smpstream.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/transcode/itranscode.h"
#include "orsk/transcode/transcodemulti.h"
#include "tests/orsk/codec/codecjobs.h"
#include "tests/support/eventpump.h"
#include "tests/support/scratchfolder.h"

using namespace Orsk::Codec;
using namespace Orsk::Transcode;
using namespace Sorvel::Test;

namespace {

const STranscodeFormat kToVariant4{{0, 0}, SCodecFormat(4, 0, 2, 5)};
const STranscodeFormat kToVariant3{{0, 0}, SCodecFormat(3, 0, 2, 12)};

// Keeps what the transcoder reports, in order of arrival. A test can set atProgress to act on the
// transcoder from within a progress report.
struct CRecorder : ITranscode {
    void OnFinished(ETranscodeResult result, const Util::SEncodeStatistics&) override { results.push_back(result); }
    void OnProgress(int percent) override
    {
        progress.push_back(percent);
        if (atProgress)
            atProgress(percent);
    }
    void OnMessage(int kind, const wxString& text) override { messages.push_back({kind, text}); }

    // Waits for the end, then until the run can report nothing more, so that a second end
    // would be among the results.
    void Wait(const CTranscodeMulti& multi)
    {
        // The end is awaited first because the transcoder is also idle between two files, so
        // idleness alone could stop the wait in mid-list. A timeout is not reported here; it shows
        // in the tests as a missing result.
        PumpUntil([this] { return !results.empty(); }, 60000);
        PumpUntil([&] { return multi.IsIdle(); }, 60000);
        Drain();
    }

    std::vector<int> results;
    std::vector<int> progress;
    std::vector<std::pair<int, wxString>> messages;
    std::function<void(int)> atProgress;
};

// GoogleTest builds a new fixture for each test, so files written by one test are not in the
// folder object of another.
class Transcoding : public testing::Test {
protected:
    // A sample file of the variant whose first stroke has the given length in frames.
    wxString Sample(const wxString& relative, const SCodecFormat& format, int32_t frames)
    {
        const wxString path = m_folder.Path(relative);
        Orsk::FileSystem::MakeDir(wxFileName(path).GetPath());
        // The first stroke loops from its middle, at frames / 2, which lets a test recognise a
        // file by its loop start. The second stroke is the same in each sample.
        SSampleSet set = MakeSampleSet({
            {3, {SIGNAL_SINE, 16, 2, frames, true, frames / 2, 0, 1}},
            {1, {SIGNAL_NOISE, 14, 1, 900, false, 0, 0, 2}},
        });
        // This is EXPECT and not ASSERT because a fatal assertion can only be used in a function
        // that returns void. The path is returned even if the encoding failed.
        EXPECT_EQ(EncodeFile(format, path, set).results, std::vector<int>{0});
        return path;
    }

    CScratchFolder m_folder;
};

wxArrayString Paths(std::initializer_list<wxString> paths)
{
    wxArrayString array;
    for (const wxString& path : paths)
        array.Add(path);
    return array;
}

// Reads a stream from its first value to the end given in its header, so that two streams can be
// compared as a whole, length included.
std::vector<int32_t> FileValues(const CSmpStream& stream)
{
    std::vector<int32_t> values(uint32_t(stream.GetHeader().end));
    stream.ReadAt(values.data(), uint32_t(values.size()), 0);
    return values;
}

} // namespace

// Converting keeps the 14-bit values a file holds: a variant-3 file and a variant-2 file
// become variant-4 files with the same strokes.
TEST_F(Transcoding, TwoFilesReportHalfwayThenDoneAndKeepTheirSamples)
{
    const wxArrayString inputs = Paths({Sample("a/one.usmp3", SCodecFormat(3, 0, 2, 12), 3000),
                                  Sample("b/two.usmp", SCodecFormat(2, 0, 1, 0), 2000)});
    CRecorder owner;
    CTranscodeMulti multi(&owner, kToVariant4, inputs, CTranscodeMulti::PLACE_TEMPORARY);
    ASSERT_EQ(multi.Start(), 0);
    owner.Wait(multi);

    EXPECT_EQ(owner.results, std::vector<int>{0});
    // Equal neighbours pass as sorted: progress may repeat a value but must not fall.
    EXPECT_TRUE(std::is_sorted(owner.progress.begin(), owner.progress.end()));
    // With two files, the first one done is 1 of 2, which is 50 percent.
    EXPECT_NE(std::find(owner.progress.begin(), owner.progress.end(), 50), owner.progress.end());
    // Calling back() on an empty vector is undefined, so the test has to stop here if no progress
    // was heard.
    ASSERT_FALSE(owner.progress.empty());
    EXPECT_EQ(owner.progress.back(), 100);
    EXPECT_EQ(multi.GetResultText(TRANSCODE_SUCCESS), "Success");
    EXPECT_EQ(multi.GetState(), 0);

    const wxArrayString& outputs = multi.GetOutputPaths();
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(wxFileName(outputs[0]).GetFullName(), "one.usmp4");
    EXPECT_EQ(wxFileName(outputs[1]).GetFullName(), "two.usmp4");
    for (size_t i = 0; i < inputs.size(); ++i) {
        // The reference is the decoded input and not the generated signal, because encoding the
        // input may already have changed its values.
        const SDecodeOutcome source = DecodeFile(inputs[i]);
        const SDecodeOutcome converted = DecodeFile(outputs[i]);
        ASSERT_EQ(converted.results, std::vector<int>{0});
        ASSERT_EQ(converted.strokes.size(), source.strokes.size());
        for (size_t s = 0; s < source.strokes.size(); ++s) {
            EXPECT_EQ(converted.strokes[s].stream->GetHeader().bits, 14);
            EXPECT_EQ(FileValues(*converted.strokes[s].stream), FileValues(*source.strokes[s].stream)) << outputs[i];
        }
    }
}

// Transcoding keeps each stroke's gain: a file converted three times over into its own
// variant writes the bytes and reads the gains of the first write, and a conversion into
// another variant keeps the gains as well.
TEST_F(Transcoding, ConversionsKeepTheGains)
{
    // Decodes a file and returns the gains of its strokes in file order, so that two files can be
    // compared with one vector comparison.
    const auto gainsOf = [](const wxString& path) {
        const SDecodeOutcome decoded = DecodeFile(path);
        EXPECT_EQ(decoded.results, std::vector<int>{0}) << path;
        std::vector<float> gains;
        for (const auto& stroke : decoded.strokes)
            gains.push_back(stroke.info.m_gainDb);
        return gains;
    };
    // Converts to a temporary output, then copies that to the wanted path, so that every round
    // leaves a file that the next can start from. A failed ASSERT in here leaves only the lambda,
    // not the test.
    const auto convert = [this](const wxString& from, const SCodecFormat& format, const wxString& to) {
        CRecorder owner;
        CTranscodeMulti multi(&owner, {{0, 0}, format}, Paths({from}), CTranscodeMulti::PLACE_TEMPORARY);
        ASSERT_EQ(multi.Start(), 0);
        owner.Wait(multi);
        ASSERT_EQ(owner.results, std::vector<int>{0});
        Orsk::FileSystem::MakeDir(wxFileName(to).GetPath());
        ASSERT_TRUE(wxCopyFile(multi.GetOutputPaths()[0], to));
    };

    for (const SCodecFormat& format : kWholeFileFormats) {
        SCOPED_TRACE(testing::Message() << "variant " << format.variant << " map " << format.mapFlag);
        const wxString folder = m_folder.Path(wxString::Format("v%d%d", format.variant, format.mapFlag));
        SSampleSet set = MakeSampleSet({
            {3, {SIGNAL_SINE, 16, 2, 3000, true, 1500, 0, 1}},
            {1, {SIGNAL_NOISE, 14, 1, 900, false, 0, 0, 2}},
            {2, {SIGNAL_SINE, 14, 1, 700, false, 0, 0, 3}},
        });
        // The gains cover a raised, a lowered and a strongly raised stroke, each different, so
        // that gains swapped between strokes would show.
        set.strokes[0].info.m_gainDb = 4.5f;
        set.strokes[1].info.m_gainDb = -12.0f;
        set.strokes[2].info.m_gainDb = 36.0f;
        set.file.m_common.SetFormatMarker(format.variant);
        // Each round writes into a numbered folder of its own, starting at 0, so the file name can
        // stay the same.
        wxString from = folder + "/0/gains.usmp";
        Orsk::FileSystem::MakeDir(wxFileName(from).GetPath());
        ASSERT_EQ(EncodeFile(format, from, set).results, std::vector<int>{0});
        const std::vector<uint8_t> firstBytes = ReadSamplePayload(from);
        const std::vector<float> gains = gainsOf(from);
        ASSERT_EQ(gains.size(), 3u);

        // Each round reads the output of the round before but is compared with the first write. A
        // small error made by every conversion would therefore add up and not pass unseen.
        for (int round = 1; round <= 3; ++round) {
            const wxString to = folder + wxString::Format("/%d/gains.usmp", round);
            convert(from, format, to);
            EXPECT_EQ(gainsOf(to), gains) << round;
            // With the comparison inside EXPECT_TRUE, a mismatch does not print both payloads in
            // full.
            EXPECT_TRUE(ReadSamplePayload(to) == firstBytes) << round;
            from = to;
        }

        // Into the other container: values that its coding brings down to fewer bits read
        // back louder by as much, so that the stroke sounds as before.
        const wxString other = folder + "/other/gains.usmp";
        // The target is chosen from the other container: a format of the older one goes to variant
        // 4, the rest go to variant 2.
        convert(from, format.IsOlderContainer() ? SCodecFormat(4, 0, 2, 5) : SCodecFormat(2, 0, 1, 0), other);
        const SDecodeOutcome before = DecodeFile(from);
        const SDecodeOutcome after = DecodeFile(other);
        ASSERT_EQ(after.strokes.size(), before.strokes.size());
        for (size_t i = 0; i < before.strokes.size(); ++i) {
            const std::vector<int32_t> values = FileValues(*before.strokes[i].stream);
            const std::vector<int32_t> converted = FileValues(*after.strokes[i].stream);
            // Finds the smallest right shift, from 0 to 2, that turns all source values into the
            // converted ones. If 12 and 20 became 6 and 10, drop is 1. The comparison takes both
            // ends of both ranges, so differing lengths never match. When no shift fits, drop
            // reaches 3 and the assertion below fails.
            int drop = 0;
            while (drop < 3 && !std::equal(values.begin(), values.end(), converted.begin(), converted.end(),
                                           [drop](int32_t a, int32_t b) { return a >> drop == b; }))
                ++drop;
            ASSERT_LT(drop, 3) << i;
            // Halving a value lowers it by 20 * log10(2), about 6.02 dB, so the gain must rise by
            // that much for each dropped bit: 0 for no shift, about 12.04 for two.
            EXPECT_NEAR(after.strokes[i].info.m_gainDb - before.strokes[i].info.m_gainDb, 20 * std::log10(2.0) * drop,
                        1e-4)
                << i;
        }
    }
}

TEST_F(Transcoding, OutputsBesideTheInputInAFolderOfTheExtension)
{
    // For this input, a/b.usmp, the variant-4 output is a/usmp4/b.usmp4. Variants 1 and 2 share
    // the input's extension, and there the subfolder keeps the output, a/usmp/b.usmp, from landing
    // on the input itself.
    const wxString input = Sample("a/b.usmp", SCodecFormat(2, 0, 1, 0), 500);
    const std::pair<STranscodeFormat, const char*> cases[] = {
        {kToVariant4, "usmp4"},
        {kToVariant3, "usmp3"},
        {{{0, 0}, SCodecFormat(1, 0, 1, 0)}, "usmp"},
        {{{0, 0}, SCodecFormat(2, 0, 1, 0)}, "usmp"},
    };
    for (const auto& [format, extension] : cases) {
        CRecorder owner;
        CTranscodeMulti multi(&owner, format, Paths({input}), CTranscodeMulti::PLACE_BESIDE_INPUT);
        ASSERT_EQ(multi.Start(), 0) << extension;
        owner.Wait(multi);
        EXPECT_EQ(owner.results, std::vector<int>{0}) << extension;
        const wxString expected = m_folder.Path(wxString("a/") + extension + "/b." + extension);
        EXPECT_EQ(multi.GetOutputPaths()[0], expected);
        EXPECT_TRUE(Orsk::FileSystem::FileExists(expected));
    }
}

// Inputs of one name would overwrite each other's output in the one temporary folder:
// each is written to a path of its own and keeps its name.
TEST_F(Transcoding, InputsOfOneNameGetOutputsOfTheirOwn)
{
    // In the temporary folder all three would become s.usmp4. Beside the inputs, the two from x
    // still meet in x/usmp4, so both placements have a clash to resolve.
    const wxArrayString inputs = Paths({Sample("x/s.usmp", SCodecFormat(2, 0, 1, 0), 800),
                                  Sample("y/s.usmp", SCodecFormat(2, 0, 1, 0), 1600),
                                  Sample("x/s.usmp3", SCodecFormat(3, 0, 2, 12), 2400)});
    for (int placement : {CTranscodeMulti::PLACE_TEMPORARY, CTranscodeMulti::PLACE_BESIDE_INPUT}) {
        CRecorder owner;
        CTranscodeMulti multi(&owner, kToVariant4, inputs, placement);
        ASSERT_EQ(multi.Start(), 0);
        owner.Wait(multi);
        ASSERT_EQ(owner.results, std::vector<int>{0});
        const wxArrayString& outputs = multi.GetOutputPaths();
        // A set drops duplicates, so a size of 3 means that the three paths all differ.
        EXPECT_EQ(std::set<wxString>(outputs.begin(), outputs.end()).size(), 3u);
        for (size_t i = 0; i < outputs.size(); ++i) {
            EXPECT_EQ(wxFileName(outputs[i]).GetFullName(), "s.usmp4");
            const SDecodeOutcome converted = DecodeFile(outputs[i]);
            ASSERT_EQ(converted.results, std::vector<int>{0});
            // Shows that each output came from its own input. The loop starts at half the frames
            // and is counted in values, two per frame: 800 frames give 400 * 2 = 800, 1600 give
            // 1600 and 2400 give 2400.
            EXPECT_EQ(converted.strokes[0].stream->GetHeader().loopStart, 400 * 2 * int32_t(i + 1)) << outputs[i];
        }
    }
}

TEST_F(Transcoding, AFailureEndsTheList)
{
    // The broken file stands in the middle, so that the test sees both what happens to an output
    // already made and whether a later input is still tried.
    const wxArrayString inputs = Paths({Sample("one.usmp", SCodecFormat(2, 0, 1, 0), 500),
                                  m_folder.Write("two.usmp", "no sample file"),
                                  Sample("three.usmp", SCodecFormat(2, 0, 1, 0), 500)});
    CRecorder owner;
    CTranscodeMulti multi(&owner, kToVariant4, inputs, CTranscodeMulti::PLACE_BESIDE_INPUT);
    ASSERT_EQ(multi.Start(), 0);
    owner.Wait(multi);
    EXPECT_EQ(owner.results, std::vector<int>{2});
    EXPECT_EQ(multi.GetResultText(TRANSCODE_DECODE_ERROR), "Decode error: Unable to open input file");
    // A failure keeps the outputs finished before it, unlike a cancel, which removes them. The
    // path of the third output is known although its file was never written.
    EXPECT_TRUE(Orsk::FileSystem::FileExists(multi.GetOutputPaths()[0]));
    EXPECT_FALSE(Orsk::FileSystem::FileExists(multi.GetOutputPaths()[2]));
}

TEST_F(Transcoding, StartRefusals)
{
    const wxString notSample = m_folder.Path("other.usmp");
    ASSERT_TRUE(WritePayload(notSample, {'U', 'S', 'M', 'P', 0, 0, 0, 35, 0, 0, 0, 4, 0, 2, 0, 5}));
    {
        CRecorder owner;
        CTranscodeMulti multi(&owner, kToVariant4, Paths({notSample}), CTranscodeMulti::PLACE_TEMPORARY);
        // The first input is already examined by Start, so an unrecognised file is refused through
        // the return value and needs no wait.
        EXPECT_EQ(multi.Start(), 2);
        EXPECT_EQ(multi.GetResultText(TRANSCODE_DECODE_ERROR), "Decode error: File format not recognized");
    }
    {
        // A file where the output folder would have to be.
        const wxString input = Sample("c/d.usmp", SCodecFormat(2, 0, 1, 0), 500);
        m_folder.Write("c/usmp4", "in the way");
        CRecorder owner;
        CTranscodeMulti multi(&owner, kToVariant4, Paths({input}), CTranscodeMulti::PLACE_BESIDE_INPUT);
        EXPECT_EQ(multi.Start(), 1);
        EXPECT_EQ(multi.GetResultText(TRANSCODE_FILE_ERROR), "File error");
        // The result text only says that there was a file error; the folder concerned is named in
        // the one message sent to the owner.
        ASSERT_EQ(owner.messages.size(), 1u);
        EXPECT_EQ(owner.messages[0].first, 1);
        EXPECT_EQ(owner.messages[0].second, "Unable to create folder '" + m_folder.Path("c/usmp4") + "'");
    }
    {
        const wxString input = Sample("e.usmp", SCodecFormat(2, 0, 1, 0), 500);
        CRecorder owner;
        CTranscodeMulti multi(&owner, kToVariant4, Paths({input}), CTranscodeMulti::PLACE_TEMPORARY);
        ASSERT_EQ(multi.Start(), 0);
        // The refused second start must leave the first run alone, which still ends with a single
        // result of 0 below.
        EXPECT_EQ(multi.Start(), 4);
        EXPECT_EQ(multi.GetResultText(TRANSCODE_BUSY), "Busy");
        owner.Wait(multi);
        EXPECT_EQ(owner.results, std::vector<int>{0});
    }
}

// A cancel at any moment of a list ends it once, as cancelled, with none of its outputs left
// behind: while the first file decodes, once the first file is done, while the owner hears
// that the first file is done, and after the last file's encode has reported but before the
// owner heard the end.
TEST_F(Transcoding, ACancelledListLeavesNoOutput)
{
    // At 40000 frames these inputs are much longer than those of the other tests, which gives a
    // cancel right after the start a file still being worked on.
    const wxArrayString inputs = Paths({Sample("one.usmp", SCodecFormat(2, 0, 1, 0), 40000),
                                        Sample("two.usmp", SCodecFormat(2, 0, 1, 0), 40000)});
    enum EMoment { RIGHT_AFTER_START, AFTER_FIRST_FILE, HEARING_OF_FIRST_FILE, AFTER_LAST_FILE };
    for (const EMoment moment : {RIGHT_AFTER_START, AFTER_FIRST_FILE, HEARING_OF_FIRST_FILE, AFTER_LAST_FILE}) {
        SCOPED_TRACE(int(moment));
        CRecorder owner;
        CTranscodeMulti multi(&owner, kToVariant4, inputs, CTranscodeMulti::PLACE_BESIDE_INPUT);
        // Here the cancel comes from inside the transcoder's own progress report, so Cancel has to
        // work while its caller is still on the stack.
        if (moment == HEARING_OF_FIRST_FILE)
            owner.atProgress = [&](int percent) {
                // Idle between the files: this is the report that the first one is done.
                if (percent == 50 && multi.IsIdle())
                    multi.Cancel();
            };
        ASSERT_EQ(multi.Start(), 0);
        if (moment == AFTER_FIRST_FILE || moment == AFTER_LAST_FILE) {
            // The file's presence on disk marks the moment: output 0 for the first file, output 1
            // for the last.
            const wxString& awaited = multi.GetOutputPaths()[moment == AFTER_FIRST_FILE ? 0 : 1];
            ASSERT_TRUE(PumpUntil([&] { return Orsk::FileSystem::FileExists(awaited); }, 60000));
        }
        // In the remaining case the callback cancels later, while Wait pumps the events.
        if (moment != HEARING_OF_FIRST_FILE)
            multi.Cancel();
        owner.Wait(multi);
        // Wait drains the events after the end, so a success reported after the cancel would
        // appear as a second entry and fail this.
        EXPECT_EQ(owner.results, std::vector<int>{TRANSCODE_CANCELLED});
        EXPECT_EQ(multi.GetResultText(TRANSCODE_CANCELLED), "Cancelled");
        // This includes outputs that were already complete when the cancel came.
        for (const wxString& output : multi.GetOutputPaths())
            EXPECT_FALSE(Orsk::FileSystem::FileExists(output)) << output;
    }
    // Nothing runs: nothing to cancel and nothing to hear.
    CRecorder idle;
    CTranscodeMulti multi(&idle, kToVariant4, inputs, CTranscodeMulti::PLACE_TEMPORARY);
    // This transcoder was never started, so Cancel must return without reporting an end.
    multi.Cancel();
    Drain();
    EXPECT_TRUE(idle.results.empty());
}
