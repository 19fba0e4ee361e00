/*
 * Runs the transcode helper on small sample files in a scratch folder and checks what it asks,
 * reports and leaves behind. Each test first selects a model, because its caps decide which files
 * need converting, and then calls ConvertIfNeeded. That call returns its verdict at once; a
 * conversion it starts goes on afterwards and reports its end to the recorder that owns the
 * helper. Tests therefore wait on the recorder before they look for converted copies among the
 * ready files.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <wx/filename.h>

#include "orsk/codec/smpstream.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/util/soundtransfer/sampleconversion.h"
#include "orsk/filemanager/util/soundtransfer/transcodehelper.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/currentproduct.h"
#include "tests/orsk/codec/codecjobs.h"
#include "tests/orsk/codec/samplecorpus.h"
#include "tests/orsk/codec/samplefiles.h"
#include "tests/orsk/filemanager/util/soundtransfer/transcoderecorder.h"
#include "tests/support/eventpump.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/scriptedprompt.h"
#include "tests/support/envoverride.h"

using namespace Orsk::Codec;
using namespace Orsk::FileManager;
using namespace Orsk::FileManager::Util;
using namespace Sorvel::Test;

namespace {

const Orsk::Product::SCaps kBrallo3{38, 250, 1, 10, 0};  // takes "usmp3", converts "usmp"
const Orsk::Product::SCaps kBrallo4{46, 100, 1, 10, 0};  // takes "usmp4", converts "usmp" and "usmp3"
const Orsk::Product::SCaps kVarro4{36, 100, 1, 10, 0};   // converts nothing

// The tests pair these formats with matching extensions: kVariant2 with .usmp, kFormat3 with
// .usmp3 and kFormat4 with .usmp4.
const SCodecFormat kVariant2(2, 0, 1, 0);
const SCodecFormat kFormat3(3, 0, 2, 12);
const SCodecFormat kFormat4(4, 0, 2, 5);

// Reads the whole stream, from position 0 to the end given in its header. Comparing two of these
// vectors therefore compares the lengths as well as the values.
std::vector<int32_t> Values(const CSmpStream& stream)
{
    std::vector<int32_t> values(uint32_t(stream.GetHeader().end));
    stream.ReadAt(values.data(), uint32_t(values.size()), 0);
    return values;
}

class TranscodeHelper : public testing::Test {
protected:
    // Generic mode is not held by the fixture and would outlast the test, so it is switched off
    // here to give the next test a known start.
    void TearDown() override { Orsk::Product::SetGenericMode(false); }

    // A sample file of that format; frames sets the length of its first stroke.
    CLocalFilePtr Sample(const wxString& name, const SCodecFormat& format, int32_t frames = 2000)
    {
        return WriteSample(m_folder, name, format, frames);
    }

    // Keeps the order of the arguments, which the checks on the ready files depend on.
    static CLocalFileCollection Files(std::initializer_list<CLocalFilePtr> files)
    {
        CLocalFileCollection collection;
        for (const CLocalFilePtr& file : files)
            collection.Add(file);
        return collection;
    }

    // The names include the extension, since that is all that tells a copy from its source:
    // old3.usmp3 becomes old3.usmp4.
    static std::vector<wxString> Names(const CLocalFileCollection& files)
    {
        std::vector<wxString> names;
        for (const CLocalFilePtr& file : files)
            names.push_back(file->GetFullName());
        return names;
    }

    CScratchFolder m_folder;
    CScriptedPrompt m_prompt;
    CTranscodeRecorder m_owner;
    // Declared last so that it is destroyed first, while the owner and the prompt it was given
    // still exist. The creator passed here is what the converted files must carry as their encoder
    // info.
    CTranscodeHelper m_helper{&m_owner, m_prompt, CreatorOf("Sorvel", 1418)};
};

} // namespace

// Which files convert, what the user is asked and what is ready at once, for models that
// take format 3, format 4 or convert nothing.
TEST_F(TranscodeHelper, ConvertIfNeededAsksForWhatTheModelTakesOnlyConverted)
{
    // readyAtOnce is what the ready collection holds as soon as ConvertIfNeeded returns, before
    // any converted copy can be expected there.
    struct SCase {
        const char* title;
        Orsk::Product::SCaps caps;
        std::vector<std::pair<const char*, SCodecFormat>> files;
        ITranscodeHelper::EResult result;
        const char* question;  // empty: none
        std::vector<wxString> readyAtOnce;
    };
    // Where nothing needs converting, the ready collection stays empty although the files could be
    // used as they are; untouched files enter it only when a conversion starts. The question has
    // three wordings: one file is named without its extension, a full set is "these 2 samples",
    // and a part is "2 of the samples". In the last case b.usmp3 and d.usmp both convert, yet the
    // question names a single format.
    const SCase cases[] = {
        {"format-4 files on a format-4 model", kBrallo4, {{"a.usmp4", kFormat4}}, ITranscodeHelper::RESULT_NOT_NEEDED, "", {}},
        {"anything on a model that converts nothing", kVarro4, {{"a.usmp", kVariant2}, {"b.usmp3", kFormat3}},
         ITranscodeHelper::RESULT_NOT_NEEDED, "", {}},
        {"format-3 files on a format-3 model", kBrallo3, {{"a.usmp3", kFormat3}}, ITranscodeHelper::RESULT_NOT_NEEDED, "", {}},
        {"one file", kBrallo4, {{"Strings.usmp3", kFormat3}}, ITranscodeHelper::RESULT_STARTED,
         "Ulvo Brallo 4 does not support samples in .usmp3 format.\n\n"
         "Do you want to convert \"Strings\" to the supported format before download?",
         {}},
        {"every file", kBrallo3, {{"a.usmp", kVariant2}, {"b.usmp", kVariant2}}, ITranscodeHelper::RESULT_STARTED,
         "Ulvo Brallo 3 does not support samples in .usmp format.\n\n"
         "Do you want to convert these 2 samples to the supported format before download?",
         {}},
        {"two of five", kBrallo4,
         {{"a.usmp4", kFormat4}, {"b.usmp3", kFormat3}, {"c.usmp4", kFormat4}, {"d.usmp", kVariant2}, {"e.usmp4", kFormat4}},
         ITranscodeHelper::RESULT_STARTED,
         "Ulvo Brallo 4 does not support samples in .usmp format.\n\n"
         "Do you want to convert 2 of the samples to the supported format before download?",
         {"a.usmp4", "c.usmp4", "e.usmp4"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_EQ(Orsk::Product::SelectProduct(c.caps), 0);
        // Each case gets its own prompt, owner and helper, because recorded messages and ready
        // files would otherwise pile up from one case to the next.
        CScriptedPrompt prompt;
        CTranscodeRecorder owner;
        CTranscodeHelper helper(&owner, prompt, CreatorOf("Sorvel", 1418));
        CLocalFileCollection files;
        // The case title serves as a folder name, so files such as a.usmp4 that occur in several
        // cases do not overwrite each other.
        for (const auto& [name, format] : c.files)
            files.Add(Sample(wxString(c.title) + "/" + name, format));
        if (*c.question)
            prompt.ExpectMessage("Sample Conversion Required", Orsk::Prompt::ANSWER_YES);
        EXPECT_EQ(helper.ConvertIfNeeded(files, false), c.result);
        if (*c.question) {
            ASSERT_EQ(prompt.GetMessages().size(), 1u);
            EXPECT_EQ(prompt.GetMessages()[0].text, c.question);
            EXPECT_EQ(prompt.GetMessages()[0].buttons, Orsk::Prompt::BUTTONS_YES_NO);
        }
        EXPECT_EQ(Names(helper.GetReadyFiles()), c.readyAtOnce);
        if (c.result == ITranscodeHelper::RESULT_STARTED) {
            // The owner, prompt and helper are locals of this loop pass, so a started conversion
            // has to end before they go.
            ASSERT_TRUE(owner.Wait(helper));
        }
    }
}

// The converted copies follow the files that needed nothing, and decode to the values of
// their sources: format 4 keeps 14-bit values exactly.
TEST_F(TranscodeHelper, TheConvertedCopiesHoldTheSourcesValues)
{
    ASSERT_EQ(Orsk::Product::SelectProduct(kBrallo4), 0);
    const CLocalFilePtr keep = Sample("keep.usmp4", kFormat4);
    const CLocalFilePtr old3 = Sample("old3.usmp3", kFormat3);
    const CLocalFilePtr old2 = Sample("old2.usmp", kVariant2);
    m_prompt.ExpectMessage("Sample Conversion Required", Orsk::Prompt::ANSWER_YES);
    ASSERT_EQ(m_helper.ConvertIfNeeded(Files({keep, old3, old2}), false), ITranscodeHelper::RESULT_STARTED);
    EXPECT_TRUE(m_helper.IsBusy());
    ASSERT_TRUE(m_owner.Wait(m_helper));

    EXPECT_EQ(m_owner.finished, std::vector<int>{ITranscodeHelper::RESULT_SUCCESS});
    // The plural is for the two files that convert; a single file gives "Converting sample...", as
    // the failure test below shows.
    EXPECT_EQ(m_owner.messages, (std::vector<wxString>{"Converting samples...", "Conversion finished"}));
    EXPECT_EQ(m_helper.GetResultText(), "Success");
    ASSERT_FALSE(m_owner.progress.empty());
    // The number of reports and the steps between them are left open; only the final 100 is fixed.
    EXPECT_EQ(m_owner.progress.back(), 100);
    // This refers to the helper's own collection, so the size checks at the end of the test see
    // what the second conversion adds.
    const CLocalFileCollection& ready = m_helper.GetReadyFiles();
    ASSERT_EQ(Names(ready), (std::vector<wxString>{"keep.usmp4", "old3.usmp4", "old2.usmp4"}));
    const CLocalFilePtr sources[] = {old3, old2};
    for (size_t i = 0; i < 2; ++i) {
        const SDecodeOutcome source = DecodeFile(sources[i]->GetFullPath());
        // Index 0 is keep.usmp4, which was never converted, so the copies start one later:
        // old3.usmp4 is at 1 and old2.usmp4 at 2.
        const SDecodeOutcome converted = DecodeFile(ready.At(i + 1)->GetFullPath());
        ASSERT_EQ(converted.results, std::vector<int>{0});
        EXPECT_EQ(converted.file.m_common.m_encoderInfo, CreatorOf("Sorvel", 1418));
        // Must stop the test on a mismatch, because the loop below uses one index for both lists.
        ASSERT_EQ(converted.strokes.size(), source.strokes.size());
        for (size_t s = 0; s < source.strokes.size(); ++s)
            EXPECT_EQ(Values(*converted.strokes[s].stream), Values(*source.strokes[s].stream)) << s;
    }
    // The ready collection only grows: a file already in it is not added again.
    EXPECT_EQ(m_helper.ConvertIfNeeded(Files({keep}), false), ITranscodeHelper::RESULT_NOT_NEEDED);
    m_prompt.ExpectMessage("Sample Conversion Required", Orsk::Prompt::ANSWER_YES);
    ASSERT_EQ(m_helper.ConvertIfNeeded(Files({keep, old2}), false), ITranscodeHelper::RESULT_STARTED);
    // keep is already in the collection, and the new copy of old2 is not there until its
    // conversion ends. That copy then counts as a further file although old2 was converted before:
    // 3 + 1 = 4.
    EXPECT_EQ(ready.Size(), 3u);
    ASSERT_TRUE(m_owner.Wait(m_helper));
    EXPECT_EQ(ready.Size(), 4u);
}

// Converting into format 3 keeps the values within what format 3 holds.
TEST_F(TranscodeHelper, AFormat3ModelGetsFormat3Copies)
{
    ASSERT_EQ(Orsk::Product::SelectProduct(kBrallo3), 0);
    const CLocalFilePtr old = Sample("old.usmp", kVariant2);
    // With true as the second argument the conversion starts without a question, so no answer is
    // scripted for the prompt.
    ASSERT_EQ(m_helper.ConvertIfNeeded(Files({old}), true), ITranscodeHelper::RESULT_STARTED);
    ASSERT_TRUE(m_owner.Wait(m_helper));
    ASSERT_EQ(Names(m_helper.GetReadyFiles()), std::vector<wxString>{"old.usmp3"});
    const SDecodeOutcome source = DecodeFile(old->GetFullPath());
    const SDecodeOutcome converted = DecodeFile(m_helper.GetReadyFiles().At(0)->GetFullPath());
    ASSERT_EQ(converted.results, std::vector<int>{0});
    ASSERT_EQ(converted.strokes.size(), source.strokes.size());
    for (size_t s = 0; s < source.strokes.size(); ++s)
        EXPECT_EQ(Values(*converted.strokes[s].stream), Values(*source.strokes[s].stream)) << s;
}

TEST_F(TranscodeHelper, NoSilentYesAndFailuresAddNothing)
{
    ASSERT_EQ(Orsk::Product::SelectProduct(kBrallo3), 0);
    const CLocalFilePtr other = Sample("other.usmp3", kFormat3);
    const CLocalFilePtr old = Sample("old.usmp", kVariant2);

    // The user declines: nothing is ready, nothing runs.
    m_prompt.ExpectMessage("Sample Conversion Required", Orsk::Prompt::ANSWER_NO);
    EXPECT_EQ(m_helper.ConvertIfNeeded(Files({other, old}), false), ITranscodeHelper::RESULT_DECLINED);
    // Even other.usmp3, which this model takes as it is, does not become ready: a no applies to
    // the whole set.
    EXPECT_EQ(m_helper.GetReadyFiles().Size(), 0u);
    EXPECT_FALSE(m_helper.IsBusy());

    // A file that is no sample does not start: its text is told and is the result text.
    const CLocalFilePtr broken = CLocalFile::Create(m_folder.Write("broken.usmp", "no sample file"));
    EXPECT_EQ(m_helper.ConvertIfNeeded(Files({broken}), true), ITranscodeHelper::RESULT_FAILED);
    EXPECT_EQ(m_helper.GetResultText(), "Decode error: Unable to open input file");
    // The same recorder served the declined call above, so this exact list also shows that
    // declining sends no message.
    EXPECT_EQ(m_owner.messages, (std::vector<wxString>{"Converting sample...", "Decode error: Unable to open input file"}));
    EXPECT_FALSE(m_helper.IsBusy());
    // A failure to start is told by the return value and the message, not by OnTranscodeFinished.
    // Draining first gives a wrongly queued call the chance to arrive and be noticed.
    Drain();
    EXPECT_TRUE(m_owner.finished.empty());
}

// A cancel ends the conversion as cancelled: the files that needed nothing stay ready, no
// converted copy is left anywhere.
TEST_F(TranscodeHelper, ACancelledConversionLeavesNoCopy)
{
    ASSERT_EQ(Orsk::Product::SelectProduct(kBrallo4), 0);
    // The converted copies would be written in a folder under the temporary folder.
    Orsk::FileSystem::MakeDir(m_folder.Path("tmp"));
    CEnvOverride temp("TMPDIR", std::string(m_folder.Path("tmp").utf8_str()));
    const CLocalFilePtr keep = Sample("keep.usmp4", kFormat4);
    // Thirty times the default length of 2000 frames, so that there is still work left when the
    // cancel comes.
    const CLocalFilePtr big = Sample("big.usmp3", kFormat3, 60000);
    ASSERT_EQ(m_helper.ConvertIfNeeded(Files({keep, big}), true), ITranscodeHelper::RESULT_STARTED);
    m_helper.Cancel();
    // Wait counts only the finished reports that come after it is called, so the cancelled end has
    // to arrive through the event loop and not from inside Cancel().
    ASSERT_TRUE(m_owner.Wait(m_helper));
    EXPECT_EQ(m_owner.finished, std::vector<int>{ITranscodeHelper::RESULT_CANCELLED});
    EXPECT_EQ(m_owner.messages.back(), "Conversion cancelled");
    EXPECT_EQ(m_helper.GetResultText(), "Cancelled");
    EXPECT_EQ(Names(m_helper.GetReadyFiles()), std::vector<wxString>{"keep.usmp4"});
    for (const std::string& path : m_folder.List())
        EXPECT_EQ(path.find("big.usmp4"), std::string::npos) << path;
}
