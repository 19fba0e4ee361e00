// A run whose reading of a partition the instrument refuses (its state, the walk over its
// files, the bracket that closes it) leaves the session with a picture it cannot trust. The
// next run must plan on what the instrument holds: it succeeds, and leaves the instrument as
// the same two runs leave one that refused nothing, down to what every program plays.
#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/dir.h>

#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/partition.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/prompt/smessage.h"
#include "sim/fileserver.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualinstrument.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"
#include "tavik/protocol/filetransfer/status.h"
#include "tests/orsk/filemanager/filesession/endtoend.h"
#include "tests/support/instrumentsnapshot.h"
#include "tests/support/storegenerator.h"
#include "tests/support/sweeptally.h"

namespace Sorvel::Test::RefusedListing {

using namespace Tavik::Protocol::FileTransfer;
using Orsk::FileManager::CLocalFile;
using Orsk::FileManager::CLocalFileCollection;
using Orsk::FileManager::ICommand;
using Orsk::FileManager::SDownloadTarget;
using Orsk::Protocol::FileTransfer::SFileLocation;

// The run the refusal stops.
enum ERun {
    RUN_REPLACE_BY_NAME,  // copies of the picked files downloaded over them, by name
    RUN_DELETE,           // the picked files deleted
    RUN_REFRESH,          // the partition read again, file by file
};
// Each run as the sweep counts it.
constexpr const char* kRunNames[] = {"replacing by name", "deleting", "listing"};

// What the run after it does: the copies downloaded again, over the same-named files, or
// into the first picked place and on from there.
enum ENext { NEXT_BY_NAME, NEXT_BY_PLACE };

// The nth request of its kind from the run's start on that the instrument refuses; 0 for the
// one that reads the run's last file back, so that the run wrote every file before, and
// kFirstPicked for the query of a listing that reads the first picked file. The requests of
// its kind right after it are refused too, times in all.
struct SRefusal {
    int32_t request = -1;
    int nth = 0;
    int times = 1;
};
constexpr int kFirstPicked = -1;

struct SCase {
    const char* name;
    SRefusal refusal;
    ERun run;
    ENext next;
    // Whether the refusal fails the run: a listing takes a file it could not read as a
    // placeholder and goes on.
    bool fails = true;
    // A second refusal, of what the repair or the run sends after the first; of the same
    // kind as the first, it counts from the first on.
    SRefusal then = {};
};

const SCase kCases[] = {
    {"state after replacing", {CODE_QRY_PART_STATE, 1}, RUN_REPLACE_BY_NAME, NEXT_BY_NAME},
    {"end after replacing", {CODE_REQ_END, 1}, RUN_REPLACE_BY_NAME, NEXT_BY_NAME},
    {"file info after replacing", {CODE_QRY_FILE_INFO, 0}, RUN_REPLACE_BY_NAME, NEXT_BY_NAME},
    {"state after deleting", {CODE_QRY_PART_STATE, 1}, RUN_DELETE, NEXT_BY_PLACE},
    {"end after deleting", {CODE_REQ_END, 1}, RUN_DELETE, NEXT_BY_PLACE},
    {"state of a listing", {CODE_QRY_PART_STATE, 1}, RUN_REFRESH, NEXT_BY_NAME},
    {"first iterate of a listing", {CODE_QRY_FILE_ITERATE, 1}, RUN_REFRESH, NEXT_BY_NAME},
    {"later iterate of a listing", {CODE_QRY_FILE_ITERATE, 3}, RUN_REFRESH, NEXT_BY_NAME},
    {"end of a listing", {CODE_REQ_END, 1}, RUN_REFRESH, NEXT_BY_NAME},
    {"file info of a listing", {CODE_QRY_FILE_INFO, kFirstPicked}, RUN_REFRESH, NEXT_BY_NAME, false},
    {"state of a listing and of its repair", {CODE_QRY_PART_STATE, 1}, RUN_REFRESH, NEXT_BY_NAME, true,
     {CODE_QRY_PART_STATE, 1}},
    {"state of a listing and a file info of its repair", {CODE_QRY_PART_STATE, 1}, RUN_REFRESH, NEXT_BY_NAME, true,
     {CODE_QRY_FILE_INFO, kFirstPicked}},
    // The run's end, the end its repair closes the failed bracket with, and the end its last
    // attempt sends: the user is told to reconnect, the bracket stays open on the instrument,
    // and the next run closes it before it opens its own.
    {"end of a listing and of both its repairs", {CODE_REQ_END, 1, 3}, RUN_REFRESH, NEXT_BY_NAME},
    {"end after deleting and of both its repairs", {CODE_REQ_END, 1, 3}, RUN_DELETE, NEXT_BY_PLACE},
    {"end after replacing and of both its repairs", {CODE_REQ_END, 1, 3}, RUN_REPLACE_BY_NAME, NEXT_BY_NAME},
};

// Models of several generations and protocol versions, with generated content.
const std::string kModels[] = {"brallo3", "brallo4", "fennik4d", "fennik6", "lunder4", "lunder5", "dremo", "ostra2",
                               "merk2d", "tolva3"};
constexpr uint32_t kSeed = 4711;

// Every question is answered Yes (or what the box offers nearest to it), as the user who
// started the run would.
class CYesPrompt : public Orsk::Prompt::IPrompt {
public:
    Orsk::Prompt::EAnswer ShowMessage(const Orsk::Prompt::SMessage& message) override
    {
        return message.Offers(Orsk::Prompt::ANSWER_YES) ? Orsk::Prompt::ANSWER_YES : message.DismissAnswer();
    }
    bool ChooseFiles(const Orsk::Prompt::SFileChoice&, wxArrayString&) override { return false; }
    bool ChooseFolder(const Orsk::Prompt::SFolderChoice&, wxString&) override { return false; }
};

// Letters, digits and blanks only.
bool Plain(const std::string& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ';
    });
}

// One instrument of the model's generated content of the seed, the files picked on it and
// their copies on the computer.
class CInstrument {
public:
    CInstrument(const std::string& model, uint32_t seed)
        // Without the generator's faults, which this sweep does not check.
        : m_e("loopback", model,
              [&](Sim::SInstrumentProfile& profile) { profile = GeneratedProfile(model, seed, SStoreFaults::None()); })
    {
        m_e.Manager().GetCollectionChecks().SetPrompt(&m_prompt);
    }

    CEndToEnd& E() { return m_e; }

    // The nth request of the refusal's kind that it stands for.
    int Nth(const SRefusal& refusal)
    {
        if (refusal.nth > 0)
            return refusal.nth;
        if (refusal.nth == 0)
            return static_cast<int>(m_picked.size());
        // A listing reads its files in the order of their places.
        int nth = 1;
        m_e.Link().Access([&](Sim::CVirtualInstrument& instrument) {
            for (const auto& [key, file] : instrument.Content().Files(m_partition))
                if (key.bank < m_picked.front().bank ||
                    (key.bank == m_picked.front().bank && key.location < m_picked.front().location))
                    ++nth;
        });
        return nth;
    }

    // Picks one to three files and uploads them; false when no partition holds a file to
    // pick.
    bool Prepare()
    {
        // One to three files at random of the first partition holding any whose names are
        // plain and its own, with room beside them for their copies: odd names and full
        // partitions have tests of their own.
        std::mt19937 random(kSeed);
        m_e.Link().Access([&](Sim::CVirtualInstrument& instrument) {
            const Sim::CInstrumentContent& content = instrument.Content();
            for (int32_t p = 0; p < content.PartitionCount() && m_picked.empty(); ++p) {
                const auto& info = m_e.Manager().GetPartition(p)->GetInfo();
                const uint64_t free = uint64_t(std::max(info.usage[info.USAGE_FREE_BLOCKS], 0)) * info.eraseBlockSize;
                m_partition = p;
                std::multiset<std::string> names;
                for (const auto& [key, file] : content.Files(p))
                    names.insert(file.name);
                uint64_t size = 0;
                for (const auto& [key, file] : content.Files(p))
                    if (Plain(file.name) && names.count(file.name) == 1 && random() % 2 == 0 && m_picked.size() < 3 &&
                        (size += file.size + info.eraseBlockSize) * 2 < free)
                        m_picked.push_back({p, key.bank, key.location});
            }
        });
        if (m_picked.empty())
            return false;
        const wxString folder = m_e.m_folder.Path(wxS("copies"));
        EXPECT_TRUE(wxDir::Make(folder));
        EXPECT_EQ(m_e.Manager().Upload(m_picked, ICommand::BANK_FOLDER_NONE, folder), ICommand::RESULT_SUCCESS);
        EXPECT_TRUE(m_e.Settle()) << testing::PrintToString(m_e.Failures());
        wxArrayString paths;
        wxDir::GetAllFiles(folder, &paths, wxEmptyString, wxDIR_FILES);
        paths.Sort();
        for (const wxString& path : paths)
            m_copies.Add(CLocalFile::Create(path));
        EXPECT_EQ(m_copies.Size(), m_picked.size());
        return !testing::Test::HasFailure();
    }

    ICommand::EResult Start(ERun run)
    {
        switch (run) {
        case RUN_REPLACE_BY_NAME: return Next(NEXT_BY_NAME);
        case RUN_DELETE: return m_e.Manager().Delete(m_picked);
        case RUN_REFRESH: return m_e.Manager().RefreshPartition(m_partition);
        }
        return ICommand::RESULT_ARGUMENT_ERROR;
    }

    // Either way a bank without room for every copy lets the rest go on to the next banks.
    ICommand::EResult Next(ENext next)
    {
        if (next == NEXT_BY_NAME)
            return m_e.Manager().Download(SDownloadTarget({m_partition, m_picked.front().bank, -1}, 1), m_copies,
                                          ICommand::REPLACE_SAME_NAME);
        return m_e.Manager().Download(SDownloadTarget(m_picked.front(), 1), m_copies, ICommand::REPLACE_NONE);
    }

    SInstrumentSnapshot Held()
    {
        SInstrumentSnapshot held;
        m_e.Link().Access([&](Sim::CVirtualInstrument& instrument) { held = Snapshot(instrument.Content()); });
        return held;
    }

private:
    CYesPrompt m_prompt;
    CEndToEnd m_e;
    int m_partition = -1;
    std::vector<SFileLocation> m_picked;
    CLocalFileCollection m_copies;
};

// What the file layer last reported, one a line, for a failure message.
std::string Tail(CEndToEnd& e)
{
    const std::vector<std::string>& log = e.m_listener.m_log;
    std::string text;
    for (size_t i = log.size() > 20 ? log.size() - 20 : 0; i < log.size(); ++i)
        if (log[i].rfind("Progress", 0) != 0)
            text += log[i] + "\n";
    return text;
}

using Param = std::tuple<std::string, SCase>;

class StaleListing : public testing::TestWithParam<Param> {};

TEST_P(StaleListing, TheNextRunPlansOnWhatTheInstrumentHolds)
{
    const auto& [model, refused] = GetParam();

    const std::string feature = kRunNames[refused.run];
    CSweepTally& tally = CSweepTally::Of("stale listing");

    // The two runs on an instrument that refuses nothing.
    std::unique_ptr<CInstrument> untouched;
    const auto prepared = [&](uint32_t drawn) {
        untouched.reset();
        untouched = std::make_unique<CInstrument>(model, drawn);
        EXPECT_TRUE(untouched->E().Session().Start());
        return !testing::Test::HasFailure() && untouched->Prepare();
    };
    const std::optional<uint32_t> seed =
        tally.Draw(model, feature, kSeed, "a file of a plain name of its own, with room for its copy", prepared);
    ASSERT_TRUE(seed);
    SCOPED_TRACE("seed " + std::to_string(*seed));
    ASSERT_EQ(untouched->Start(refused.run), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(untouched->E().Settle()) << Tail(untouched->E());
    ASSERT_EQ(untouched->Next(refused.next), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(untouched->E().Settle()) << testing::PrintToString(untouched->E().Failures());
    std::vector<std::string> findings = CSweepTally::EndFindings(untouched->E().Failures());

    CInstrument instrument(model, *seed);
    ASSERT_TRUE(instrument.E().Session().Start());
    ASSERT_TRUE(instrument.Prepare());
    CEndToEnd& e = instrument.E();
    std::vector<std::pair<int32_t, int>> refusals;
    for (const SRefusal& refusal : {refused.refusal, refused.then})
        for (int time = 0; refusal.request >= 0 && time < refusal.times; ++time)
            refusals.emplace_back(refusal.request, time == 0 ? instrument.Nth(refusal) : 1);
    e.Link().Access([&](Sim::CVirtualInstrument& virtualInstrument) {
        for (const auto& [request, nth] : refusals)
            virtualInstrument.FileServer()->AnswerStatus(request, STATUS_FILE_ERROR, nth);
    });
    const size_t failures = e.Failures().size();
    ASSERT_EQ(instrument.Start(refused.run), ICommand::RESULT_SUCCESS);
    e.Settle();
    if (refused.fails) {
        ASSERT_GT(e.Failures().size(), failures) << "the run never sent the request";
    }
    ASSERT_TRUE(e.Manager().IsIdle()) << Tail(e);
    EXPECT_THAT(e.Session().Differences(), testing::IsEmpty()) << "the picture after the stopped run";
    // The session takes a bracket for open where the instrument holds one, and nowhere else.
    e.Link().Access([&](Sim::CVirtualInstrument& virtualInstrument) {
        const int32_t open = virtualInstrument.FileServer()->OpenPartition();
        for (int partition = 0; partition < e.Manager().GetPartitionCount(); ++partition) {
            const auto* live = e.Manager().GetPartition(partition);
            EXPECT_EQ(live->GetBracket().GetBeginCount() > 0 || live->GetBracket().IsLeftOpen(), partition == open) << "partition " << partition;
        }
    });

    const size_t failedBefore = e.Failures().size();
    ASSERT_EQ(instrument.Next(refused.next), ICommand::RESULT_SUCCESS);
    EXPECT_TRUE(e.Settle()) << testing::PrintToString(e.Failures()) << Tail(e);
    EXPECT_SAME_INSTRUMENT(untouched->Held(), instrument.Held());
    EXPECT_THAT(e.Session().Differences(), testing::IsEmpty());
    // Every bracket the runs opened was closed before the next one, the refused one too.
    e.Link().Access([&](Sim::CVirtualInstrument& virtualInstrument) {
        EXPECT_THAT(virtualInstrument.Violations(), testing::IsEmpty());
        EXPECT_EQ(virtualInstrument.FileServer()->OpenPartition(), -1);
    });
    // The end checks of the runs nothing refused.
    for (const std::string& finding : CSweepTally::EndFindings(e.Failures(), failedBefore))
        findings.push_back(finding);
    tally.Checked(model, feature, findings);
}

INSTANTIATE_TEST_SUITE_P(Refusals, StaleListing, testing::Combine(testing::ValuesIn(kModels), testing::ValuesIn(kCases)),
                         [](const testing::TestParamInfo<Param>& info) {
                             std::string name = std::get<1>(info.param).name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return ModelTestName(std::get<0>(info.param), name);
                         });

} // namespace Sorvel::Test::RefusedListing
