// A substitute by a file of the name of another sound the instrument holds, through the real
// session: the instrument's sound is taken for the file only where its content is known to be
// the file's; otherwise the user is asked, with both sounds and the programs each answer
// relinks named.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orsk/filemanager/downloadtarget.h"
#include "orsk/filemanager/localfilecollection.h"
#include "tests/orsk/filemanager/feature/replacesession.h"

using namespace Sorvel::Test;
using Orsk::Prompt::EAnswer;
using testing::HasSubstr;

namespace {

struct SSubstituteCase {
    const char* what;
    bool known;        // this session sent the instrument's "Upright"
    int variant;       // the substitute's bytes: 0 those of the instrument's "Upright"
    EAnswer answer;
    const char* says;  // a part of the question
    bool downloaded;   // the file replaced the instrument's "Upright" and "Grand"
};

// The stage piano of the replace tests; its "Upright" is sent by this program first.
class SubstituteSameName : public CReplaceSession {
protected:
    void Fill(Sim::SInstrumentProfile& profile) override
    {
        m_declareDataVersion = true;
        CReplaceSession::Fill(profile);
        for (Sim::SPartitionProfile& partition : profile.partitions) {
            partition.flags[Sim::SPartitionProfile::FLAG_CRC_VALID] = Checksums();
            std::erase_if(partition.content,
                          [](const Sim::SPlacedFile& placed) { return placed.file.name == "Upright"; });
        }
    }

    virtual bool Checksums() const { return false; }

    // The file goes to the instrument as the user's download does; known: this session sent
    // it, else one before it did (the instrument holds the same bytes, the session knows
    // nothing of them).
    void SendUpright(const Orsk::FileManager::CLocalFilePtr& upright, bool known)
    {
        Orsk::FileManager::CLocalFileCollection files;
        files.Add(upright);
        ASSERT_EQ(Commands().DownloadFiles(Orsk::FileManager::SDownloadTarget({piano, -1, -1}), files,
                                           Orsk::FileManager::ICommand::REPLACE_ASK),
                  Orsk::FileManager::ICommand::RESULT_SUCCESS);
        ASSERT_TRUE(AwaitIdle());
        if (!known) {
            Sim::CInstrumentContent held({}, 0);
            m_device->Access([&](Sim::CVirtualInstrument& instrument) { held = instrument.Content(); });
            Switch(Holding(held));
            ASSERT_TRUE(AwaitIdle());
        }
        ASSERT_EQ(Pianos(), (std::vector<std::string>{"Grand", "Upright"}));
    }

    // The model with the content given.
    Sim::SInstrumentProfile Holding(const Sim::CInstrumentContent& content)
    {
        return Profile(ModelKey(), [&](Sim::SInstrumentProfile& profile) {
            for (size_t p = 0; p < profile.partitions.size(); ++p) {
                Sim::SPartitionProfile& partition = profile.partitions[p];
                partition.flags[Sim::SPartitionProfile::FLAG_CRC_VALID] = Checksums();
                partition.content.clear();
                for (const auto& [key, file] : content.Files(static_cast<int32_t>(p)))
                    partition.content.push_back({key, file});
            }
        });
    }

    // "Grand" (played by Jazz and Rock) is substituted by a file named "Upright".
    void Run(const SSubstituteCase& c)
    {
        SCOPED_TRACE(c.what);
        Switch(Profile(ModelKey(), [this](Sim::SInstrumentProfile& profile) { Fill(profile); }));
        ASSERT_TRUE(AwaitIdle());
        SendUpright(LocalPiano("Upright"), c.known);
        const size_t shown = m_prompt.GetMessages().size();
        m_prompt.ExpectMessage("Substitute", c.answer);
        Feature().ReplaceWithFile({piano, 0, 0}, LocalPiano("Upright", false, 0, c.variant));
        ASSERT_TRUE(AwaitIdle()) << Status();
        ASSERT_EQ(m_prompt.GetMessages().size(), shown + 1);
        const std::string question = m_prompt.GetMessages().back().text.utf8_string();
        EXPECT_THAT(question, HasSubstr(c.says));
        if (c.answer == Orsk::Prompt::ANSWER_CANCEL) {
            EXPECT_EQ(Pianos(), (std::vector<std::string>{"Grand", "Upright"}));
            EXPECT_EQ(StoredNames({0, 0}), (std::vector<std::string>{"0:Grand", "3:"}));
            return;
        }
        EXPECT_EQ(Status(), "Substitute completed successfully.") << testing::PrintToString(m_window.m_errors);
        EXPECT_EQ(StoredNames({0, 0}), (std::vector<std::string>{"0:Upright", "3:"}));
        EXPECT_EQ(StoredNames({0, 1}), (std::vector<std::string>{"0:Upright"}));
        const std::vector<std::string> pianos =
            c.downloaded ? std::vector<std::string>{"Upright"} : std::vector<std::string>{"Grand", "Upright"};
        EXPECT_EQ(Pianos(), pianos);
    }
};

class SubstituteWithoutChecksums : public SubstituteSameName {
protected:
    const char* ModelKey() const override { return "lunder4-early"; }
};

class SubstituteWithChecksums : public SubstituteSameName {
protected:
    bool Checksums() const override { return true; }
    const char* ModelKey() const override { return "ostra2-73"; }
};

// What No does is said with both sounds and the programs it relinks.
constexpr const char* kSubstituteNoRelinks =
    "No: nothing is downloaded or deleted; 2 programs (\"Jazz\", \"Rock\") of \"Grand\" are relinked to the "
    "instrument's \"Upright\", not to the file \"Upright.upno\".";

} // namespace

// The instrument reports no checksum: a sound of the file's name, kind and size is the file
// only where this program sent those bytes. Before, its name alone made it the file: "will
// not be downloaded", and the programs played another sound.
TEST_F(SubstituteWithoutChecksums, TheInstrumentsSoundIsTheFileOnlyWhereItsBytesAreKnown)
{
    const SSubstituteCase cases[] = {
        {"not known, No", false, 1, Orsk::Prompt::ANSWER_NO, "reports no checksum for its piano", false},
        {"not known, the same bytes, No", false, 0, Orsk::Prompt::ANSWER_NO, kSubstituteNoRelinks, false},
        {"not known, Yes", false, 1, Orsk::Prompt::ANSWER_YES, "Yes: the file \"Upright.upno\" is downloaded and replaces", true},
        {"not known, Cancel", false, 1, Orsk::Prompt::ANSWER_CANCEL, "\"Grand\"", false},
        {"sent other bytes, No", true, 1, Orsk::Prompt::ANSWER_NO, "Their content differs", false},
        {"sent these bytes", true, 0, Orsk::Prompt::ANSWER_YES, "will not be downloaded", false},
    };
    for (const SSubstituteCase& c : cases)
        Run(c);
}

// The instrument's "Upright" of other content: the question says what No does, naming both
// sounds and the programs it relinks, where it said only that the file was newer.
TEST_F(SubstituteWithChecksums, TheQuestionSaysWhichSoundEachAnswerPlays)
{
    const SSubstituteCase cases[] = {
        {"No", true, 1, Orsk::Prompt::ANSWER_NO, kSubstituteNoRelinks, false},
        {"Yes", false, 1, Orsk::Prompt::ANSWER_YES,
         "Yes: the file \"Upright.upno\" is downloaded and replaces the instrument's \"Upright\" and \"Grand\"; 3 programs "
         "(\"Jazz\", \"Rock\", \"Pop\") then play it.",
         true},
        {"the same bytes", false, 0, Orsk::Prompt::ANSWER_YES, "will not be downloaded", false},
    };
    for (const SSubstituteCase& c : cases)
        Run(c);
}

// A library item whose file has the name of another sound: the question names the item the
// user chose and its file.
TEST_F(SubstituteWithChecksums, ALibraryItemIsNamedWithItsFile)
{
    Switch(Profile(ModelKey(), [this](Sim::SInstrumentProfile& profile) { Fill(profile); }));
    ASSERT_TRUE(AwaitIdle());
    SendUpright(LocalPiano("Upright"), false);
    const Orsk::FileManager::CLocalFilePtr item = LocalPiano("Upright", false, 0, 1);
    item->SetItemName("Warm Felt");
    m_prompt.ExpectMessage("Substitute", Orsk::Prompt::ANSWER_NO);
    Feature().ReplaceWithFile({piano, 0, 0}, item);
    ASSERT_TRUE(AwaitIdle()) << Status();
    ASSERT_FALSE(m_prompt.GetMessages().empty());
    EXPECT_THAT(m_prompt.GetMessages().back().text.utf8_string(),
                HasSubstr("You are substituting with \"Warm Felt\" (file \"Upright.upno\")."));
    EXPECT_THAT(m_prompt.GetMessages().back().text.utf8_string(),
                HasSubstr("relinked to the instrument's \"Upright\", not to \"Warm Felt\" (file \"Upright.upno\")."));
}
