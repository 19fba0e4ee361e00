// The export of sound lists and the conversion of programs on the instrument, run through the
// real session against a virtual instrument on the virtual USB bus.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include "orsk/filemanager/feature/export/export.h"
#include "orsk/filemanager/feature/conversion/programconvert.h"
#include "orsk/filemanager/partition.h"
#include "orsk/protocolmanager/featurehandler/featurehandler.h"
#include "sim/fileserver.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualinstrument.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"
#include "tests/orsk/filemanager/feature/backupsession.h"
#include "tests/support/eventpump.h"

using namespace Sorvel::Test;
using Orsk::FileManager::Feature::CExport;
using Orsk::FileManager::Feature::CProgramConvert;
using Orsk::ProtocolManager::CFeatureHandler;
using Tavik::Protocol::FileTransfer::SDepSpec;

namespace {

// The title given with each folder choice the tests script.
constexpr const char* kFolderTitle = "Please select the folder where the exported sound lists will be placed.";

// The session of CBackupSession with shortcuts to the two features under test, the status text and
// the partitions. The tests start runs through the feature handler and use these to see how the
// runs went.
class SoundFeatures : public testing::Test, public CBackupSession {
protected:
    // The handler gives a feature by its kind, and the cast turns it into T. Kind and T must
    // belong together: a mismatch gives null just as a feature not made does.
    template <class T> T& Feature(CFeatureHandler::EFeature kind)
    {
        auto* feature = dynamic_cast<T*>(m_manager->GetFeatureHandler().GetFeature(kind));
        // Thrown because the function returns a reference and has nothing to refer to. The test
        // then fails with this text and not in a null dereference at the caller.
        if (!feature)
            throw std::runtime_error("the session made no such feature");
        return *feature;
    }
    CExport& Export() { return Feature<CExport>(CFeatureHandler::FEATURE_EXPORT); }
    CProgramConvert& Convert() { return Feature<CProgramConvert>(CFeatureHandler::FEATURE_PROGRAM_CONVERT); }

    // Reads the activity field of the status texts, where the tests find a run's closing message.
    std::string Status() { return m_window.m_status[Orsk::ProtocolManager::ICallback::kActivityField].ToStdString(); }

    // Finds a partition's index by its name, so that tests need not rely on the instrument's
    // order. Without a match it gives -1, which a caller must rule out before using it as an
    // index.
    int Partition(const char* name)
    {
        for (int index = 0; index < Commands().GetPartitionCount(); ++index)
            if (Commands().GetPartition(index)->GetName() == name)
                return index;
        return -1;
    }
};

} // namespace

TEST_F(SoundFeatures, TheExportWritesAListPerListedPartition)
{
    Start("brallo2");
    const wxString folder = m_scratch.Path("lists");
    ASSERT_TRUE(wxFileName::Mkdir(folder));

    // The empty path stands for a user who cancels the folder choice. The call says so at once and
    // the feature stays idle, so the next call can start a run.
    m_prompt.ExpectFolder(kFolderTitle, wxString());
    EXPECT_EQ(m_manager->GetFeatureHandler().ExportSoundLists(), CExport::EXPORT_CANCELLED);
    EXPECT_EQ(Export().GetState(), CExport::STATE_IDLE) << "a cancelled folder choice does nothing";

    m_prompt.ExpectFolder(kFolderTitle, folder);
    // No events are pumped between these two calls, so the first export is still under way at the
    // second. One folder choice is scripted for both, as the refused call must not reach the
    // question.
    EXPECT_EQ(m_manager->GetFeatureHandler().ExportSoundLists(), CExport::EXPORT_STARTED);
    EXPECT_EQ(m_manager->GetFeatureHandler().ExportSoundLists(), CExport::EXPORT_BUSY) << "asks for no folder";
    ASSERT_TRUE(PumpUntil(
        [&] {
            // The feature, the session and the commands must all be at rest at the same moment.
            // The files and the status text are looked at after that, since the run does its work
            // while events are pumped.
            return Export().GetState() == CExport::STATE_IDLE &&
                   m_manager->GetState() == Orsk::ProtocolManager::CManager::STATE_IDLE && Commands().IsReady();
        },
        30000));
    EXPECT_EQ(Status(), "Sound lists exported successfully");
    EXPECT_TRUE(m_window.m_errors.empty());
    wxArrayString lists;
    wxDir::GetAllFiles(folder, &lists);
    ASSERT_FALSE(lists.empty());
    // The folder's files come in no promised order, so the flag gathers over all of them whether a
    // program list is there, while the name's start and ending are checked on each.
    bool programs = false;
    for (const wxString& path : lists) {
        const wxString name = wxFileName(path).GetFullName();
        EXPECT_TRUE(name.StartsWith("Ulvo Brallo 2 ") && name.EndsWith(".html")) << name;
        programs = programs || name.StartsWith("Ulvo Brallo 2 Program ");
    }
    EXPECT_TRUE(programs);

    // The next export over the same lists asks before it replaces them.
    m_prompt.ExpectFolder(kFolderTitle, folder);
    // One answer is enough although several lists exist by now: the cancel at the first question
    // ends the whole export.
    m_prompt.ExpectMessage("Export Sound Lists", Orsk::Prompt::ANSWER_CANCEL);
    m_manager->GetFeatureHandler().ExportSoundLists();
    ASSERT_TRUE(PumpUntil(
        [&] {
            return Export().GetState() == CExport::STATE_IDLE &&
                   m_manager->GetState() == Orsk::ProtocolManager::CManager::STATE_IDLE && Commands().IsReady();
        },
        30000));
    EXPECT_EQ(Status(), "Sound list export cancelled.");
}

namespace {

// A Brallo 2 whose program partition holds programs of the older format, one of them
// playing a piano that is not there.
class ProgramConversion : public SoundFeatures {
protected:
    void SetUp() override
    {
        // The programs' versions are set after the session's fixture has made every file one
        // the model takes as it is.
        Sim::SInstrumentProfile profile = Profile("brallo2");
        // Replaces the content of the program partition alone; the other partitions keep what the
        // profile gave them.
        for (Sim::SPartitionProfile& partition : profile.partitions) {
            if (partition.name != "Program")
                continue;
            // A dependency on a sound by name, in a partition that has no sound called so. It is
            // what makes the conversion ask its question about missing sounds.
            SDepSpec gone;
            gone.status = SDepSpec::STATUS_PRESENT;
            gone.partition = 1;  // the piano partition
            gone.SetName("Gone");
            // Two programs of version 5 and one of version 6, the version a conversion leads to. A
            // full run thus turns 5, 5, 6 into 6, 6, 6, and a single program, the first, counts as
            // missing a sound.
            partition.content = {{{0, 0}, Program("Old Missing", 5, {gone})},
                                 {{0, 1}, Program("Old", 5)},
                                 {{0, 2}, Program("Current", 6)}};
        }
        Make();
        m_device = Connect(profile);
        m_window.Take();
        // The index can be looked up once the instrument is connected and its partitions are known
        // to the session. It is checked here because the tests cast it to unsigned, where -1 would
        // become a huge index.
        program = Partition("Program");
        ASSERT_GE(program, 0);
        // A test must find the session at rest, or its first run would meet the reading that
        // follows the connection.
        ASSERT_TRUE(AwaitIdle()) << Status();
    }

    // Builds a small stored program. The size states the three bytes of data, so the two must be
    // changed together.
    static Sim::SStoredFile Program(const std::string& name, uint32_t version, std::vector<SDepSpec> dependencies = {})
    {
        Sim::SStoredFile file;
        file.name = name;
        file.typeCode = 0x75623270;  // "ub2p"
        file.fileVersion = version;
        file.size = 3;
        file.data = {1, 2, 3};
        file.dependencies = std::move(dependencies);
        return file;
    }

    // Reads the versions from the virtual instrument itself and not from the session's listing, so
    // a test sees what the instrument holds whatever the session reports. They come in the order
    // of the stored files' keys, which for the three programs is the order of their locations.
    std::vector<uint32_t> Versions()
    {
        std::vector<uint32_t> versions;
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            for (const auto& [key, file] : instrument.Content().Files(program))
                versions.push_back(file.fileVersion);
        });
        return versions;
    }

    // Waits until the conversion, the session and the commands are at rest together, and tells
    // whether that came about within the limit. Callers assert the result before they look at the
    // status or the versions.
    bool AwaitIdle()
    {
        return PumpUntil(
            [&] {
                return Convert().GetState() == CProgramConvert::STATE_IDLE &&
                       m_manager->GetState() == Orsk::ProtocolManager::CManager::STATE_IDLE && Commands().IsReady();
            },
            30000);
    }

    // Index of the program partition; -1 until SetUp has found it.
    int program = -1;
};

} // namespace

TEST_F(ProgramConversion, DecliningTheMissingSoundsQuestionLeavesTheInstrumentAlone)
{
    m_prompt.ExpectMessage("", Orsk::Prompt::ANSWER_NO);
    // The run counts as started even though the user then declines: the question belongs to the
    // run, and the refusal shows in the status text.
    ASSERT_EQ(m_manager->GetFeatureHandler().ConvertPrograms({static_cast<uint32_t>(program)}), CProgramConvert::CONVERT_STARTED);
    ASSERT_TRUE(AwaitIdle());
    EXPECT_EQ(Status(), "Conversion cancelled.");
    // The refusal holds for the whole run: "Old" misses nothing and could be converted, yet it
    // stays at version 5 too.
    EXPECT_EQ(Versions(), (std::vector<uint32_t>{5, 5, 6}));
    ASSERT_FALSE(m_prompt.GetMessages().empty());
    // Two programs are to be converted, and the count is of those that miss a sound: "Old Missing"
    // alone.
    EXPECT_TRUE(m_prompt.GetMessages().back().text.StartsWith("1 of the programs to be converted cannot find"));
    EXPECT_TRUE(m_prompt.GetMessages().back().noDefault);
}

TEST_F(ProgramConversion, OlderProgramsAreConvertedAndARunWithNothingLeftEnds)
{
    m_prompt.ExpectMessage("", Orsk::Prompt::ANSWER_YES);
    ASSERT_EQ(m_manager->GetFeatureHandler().ConvertPrograms({static_cast<uint32_t>(program)}), CProgramConvert::CONVERT_STARTED)
        << Status();
    ASSERT_TRUE(AwaitIdle());
    EXPECT_EQ(Status(), "Conversion completed successfully.");
    // With a yes, the program whose piano is missing is converted along with the other.
    EXPECT_EQ(Versions(), (std::vector<uint32_t>{6, 6, 6}));
    EXPECT_TRUE(m_window.m_errors.empty());

    // Nothing is left to convert: the run ends at once, and the next one is accepted.
    for (int run = 0; run < 2; ++run) {
        // No question is scripted, since no program is left that would raise one. The second round
        // shows that a run without work leaves the feature ready for another.
        ASSERT_EQ(m_manager->GetFeatureHandler().ConvertPrograms({static_cast<uint32_t>(program)}), CProgramConvert::CONVERT_STARTED)
            << Status();
        ASSERT_TRUE(AwaitIdle()) << Convert().GetState() << " " << m_manager->GetState() << " " << Status();
        EXPECT_EQ(Status(), "Conversion completed successfully.");
    }
    // Naming no partition is refused outright, unlike a partition without older programs, which
    // gives a run that starts and completes.
    EXPECT_EQ(m_manager->GetFeatureHandler().ConvertPrograms({}), CProgramConvert::CONVERT_NOTHING_GIVEN);
}

TEST_F(ProgramConversion, AFailedConversionEndsTheRunAsAFailureOnce)
{
    // Sets the answer to a convert request in the virtual instrument's file server, so the run
    // starts as usual and fails at the instrument's reply.
    m_device->Access([](Sim::CVirtualInstrument& instrument) {
        instrument.FileServer()->AnswerStatus(Tavik::Protocol::FileTransfer::CODE_REQ_FILE_CONVERT, 13);
    });
    m_prompt.ExpectMessage("", Orsk::Prompt::ANSWER_YES);
    ASSERT_EQ(m_manager->GetFeatureHandler().ConvertPrograms({static_cast<uint32_t>(program)}), CProgramConvert::CONVERT_STARTED);
    // Counted by the box's title, because the session may add a box of its own under another
    // title.
    ASSERT_TRUE(AwaitIdle());
    // The session names the failed request too; the feature reports its run once.
    EXPECT_EQ(std::count_if(m_window.m_errors.begin(), m_window.m_errors.end(),
                            [](const auto& error) { return error.second == "Conversion Failed"; }),
              1);

    // The next run is not refused as busy.
    m_prompt.ExpectMessage("", Orsk::Prompt::ANSWER_YES);
    // The question is expected again because the failed run left "Old Missing" at its old version
    // and still without its piano.
    ASSERT_EQ(m_manager->GetFeatureHandler().ConvertPrograms({static_cast<uint32_t>(program)}), CProgramConvert::CONVERT_STARTED);
    ASSERT_TRUE(AwaitIdle());
}

// An instrument that acknowledges the first conversion without making it: the run does not
// say it converted, and names the program still of its old version.
TEST_F(ProgramConversion, AConversionTheInstrumentDidNotMakeIsNamed)
{
    // The success status is sent in place of the work, so the reply alone looks like a conversion
    // that went well.
    m_device->Access([](Sim::CVirtualInstrument& instrument) {
        instrument.FileServer()->AnswerStatus(Tavik::Protocol::FileTransfer::CODE_REQ_FILE_CONVERT,
                                              Tavik::Protocol::FileTransfer::STATUS_SUCCESS);
    });
    m_prompt.ExpectMessage("", Orsk::Prompt::ANSWER_YES);
    ASSERT_EQ(m_manager->GetFeatureHandler().ConvertPrograms({static_cast<uint32_t>(program)}), CProgramConvert::CONVERT_STARTED);
    ASSERT_TRUE(AwaitIdle());
    // The scripted answer serves one request. It meets "Old Missing", which stays at 5, while the
    // request for "Old" is carried out and gives 6.
    EXPECT_EQ(Versions(), (std::vector<uint32_t>{5, 6, 6}));
    EXPECT_THAT(Status(), testing::StartsWith("Conversion failed"));
    EXPECT_THAT(Status(), testing::HasSubstr("\"Old Missing\""));
    EXPECT_THAT(Status(), testing::HasSubstr("it is still version 5, where it must be 6 or later"));
}

// The instrument reports a change made on it, and the session is still reading it again when
// the user starts an export or a conversion: the run waits for that reading to end, then runs.
TEST_F(ProgramConversion, ARunStartedWhileTheInstrumentsOwnChangeIsReadWaitsForIt)
{
    const wxString folder = m_scratch.Path("lists");
    ASSERT_TRUE(wxFileName::Mkdir(folder));
    // Each case pairs a way to start a run with the status it must end in. The export's start
    // gives 0 whatever the call returned, so for it the status text is what tells that the run
    // took place.
    const struct {
        const char* name;
        std::function<int()> start;
        const char* status;
    } cases[] = {
        {"export",
         [&] {
             m_prompt.ExpectFolder(kFolderTitle, folder);
             m_manager->GetFeatureHandler().ExportSoundLists();
             return 0;
         },
         "Sound lists exported successfully"},
        {"conversion",
         [&] {
             m_prompt.ExpectMessage("", Orsk::Prompt::ANSWER_YES);
             return m_manager->GetFeatureHandler().ConvertPrograms({static_cast<uint32_t>(program)});
         },
         "Conversion completed successfully."},
    };
    // Counts up so that the second case renames the program to a new name and not to the one it
    // already has.
    int renames = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A program renamed on the instrument itself; its replies to the reading that follows
        // wait until the run has been asked for.
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            // The program renamed is "Current", already of version 6, so the change does not alter
            // what there is to convert. Replies are held within the same access, so the reading
            // cannot finish before the run is asked for.
            instrument.FrontPanelRename(program, {0, 2}, "Renamed " + std::to_string(++renames));
            instrument.HoldReplies();
        });
        // The run must be started while the session is busy, or the case would test an ordinary
        // start.
        ASSERT_TRUE(
            PumpUntil([&] { return m_manager->GetState() == Orsk::ProtocolManager::CManager::STATE_BUSY; }));
        const int started = c.start();
        // Released straight after the start and before anything is checked, since neither the
        // reading nor the run waiting for it can go on without the replies.
        m_device->Access([](Sim::CVirtualInstrument& instrument) { instrument.ReleaseHeld(); });
        EXPECT_EQ(started, 0);
        ASSERT_TRUE(AwaitIdle());
        EXPECT_EQ(Status(), c.status);
        EXPECT_TRUE(m_window.m_errors.empty()) << m_window.m_errors.front().first;
    }
    wxArrayString lists;
    wxDir::GetAllFiles(folder, &lists);
    EXPECT_FALSE(lists.empty());
    // Both runs did their work: the lists are in the folder and the two older programs are
    // converted.
    EXPECT_EQ(Versions(), (std::vector<uint32_t>{6, 6, 6}));
}
