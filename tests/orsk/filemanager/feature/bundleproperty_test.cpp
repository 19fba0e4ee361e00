// Bundles moved between two generated instruments of every model: programs chosen at random
// on the first go into the second in add and replace mode, whatever the user answers to the
// questions on the way. Afterwards every program of the second plays what it played or the
// bundle's sound the user chose, the bundle's programs play the bundle's sounds (or the
// instrument's own of that name, where the user kept it), nothing the user did not choose is
// gone, and a second run finds nothing to send and says so where the instrument reports its
// files' checksums.
#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/feature/bundle/bundle.h"
#include "orsk/filemanager/partition.h"
#include "orsk/product/currentproduct.h"
#include "orsk/protocolmanager/manager.h"
#include "sim/fileserver.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualinstrument.h"
#include "sim/virtualusbbackend.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"
#include "tests/orsk/filemanager/feature/bundleupload.h"
#include "tests/support/eventpump.h"
#include "tests/support/instrumentsnapshot.h"
#include "tests/support/seedcount.h"
#include "tests/support/storegenerator.h"
#include "tests/support/sweeptally.h"

using namespace Sorvel::Test;
using Orsk::FileManager::Feature::CBundle;

namespace {

// From this file-transfer version on the instrument reports every file's CRC.
constexpr int32_t kFirstVersionWithCrcs = 10;

// What a case's seed must give: a bundle, and room for it on B.
constexpr const char* kBundleWithRoom = "a program on A to bundle, and a bank of B with room for the bundle";

CSweepTally& BundleTally() { return CSweepTally::Of("bundle"); }

// What the user answers to the questions about a file of the bundle that the instrument
// holds in another form.
enum EAnswers { ANSWER_YES, ANSWER_NO, ANSWER_CANCEL };

struct SBundlePropertyCase {
    const char* name;
    bool replace;
    EAnswers answers;
};

// Every answer in either mode; each case runs on a seed of its own, so that every model
// meets as many instruments.
constexpr SBundlePropertyCase kCases[] = {
    {"AddYes", false, ANSWER_YES},
    {"AddCancel", false, ANSWER_CANCEL},
    {"ReplaceYes", true, ANSWER_YES},
    {"ReplaceNo", true, ANSWER_NO},
};

// Where a bundle download stops: the instrument refuses the nth request of a kind, the user
// cancels at the nth progress report, or pulls the cable there, or when the instrument has
// deleted the nth file: before its answer arrives, or once it has.
struct SBundleStop {
    const char* what;
    int32_t code;  // the request refused; kCancel, kUnplug, kReplyLost, kCutAfterDelete
    int nth;
};
constexpr int32_t kCancel = -1;
constexpr int32_t kUnplug = -2;
constexpr int32_t kReplyLost = -3;
constexpr int32_t kCutAfterDelete = -4;
constexpr int32_t kFileTransferSlot = 12;

// The name of a case's run: the case's own on its first seed, with the run's number after
// it on the seeds a soak adds.
template <class Case, size_t count>
std::string SeededName(const Case (&cases)[count], size_t index)
{
    return cases[index % count].name + (index < count ? std::string() : std::to_string(1 + index));
}

class BundleProperty : public testing::TestWithParam<std::tuple<std::string, size_t>>, public CBundleUpload {
protected:
    void SetUp() override { Orsk::Product::AllowGenericProduct(std::get<0>(GetParam()) == "generic"); }
    void TearDown() override { Orsk::Product::AllowGenericProduct(false); }

    // Answers every box: notices with OK, the question that confirms the bank and the
    // removals chosen in the wizard with Yes, every other question as the case says (the
    // nearest answer the box offers). Counts the questions so answered.
    void AnswerBoxes(EAnswers answers)
    {
        using Orsk::Prompt::EAnswer;
        static const std::map<EAnswers, std::vector<EAnswer>> kPreferred = {
            {ANSWER_YES, {Orsk::Prompt::ANSWER_YES, Orsk::Prompt::ANSWER_OK}},
            {ANSWER_NO, {Orsk::Prompt::ANSWER_NO, Orsk::Prompt::ANSWER_OK}},
            {ANSWER_CANCEL, {Orsk::Prompt::ANSWER_CANCEL, Orsk::Prompt::ANSWER_NO}},
        };
        m_prompt.m_onMessage = [this, answers](const Orsk::Prompt::SMessage& message) {
            EAnswer answer = Orsk::Prompt::ANSWER_OK;
            if (message.text.EndsWith("will be replaced.\n\nDo you wish to continue?") ||
                message.text.EndsWith("will be deleted.\n\nDo you wish to continue?")) {
                answer = Orsk::Prompt::ANSWER_YES;
            } else if (message.buttons != Orsk::Prompt::BUTTONS_OK) {
                const std::vector<EAnswer>& preferred = kPreferred.at(answers);
                answer = *std::find_if(preferred.begin(), preferred.end(),
                                       [&](EAnswer offered) { return message.Offers(offered); });
                ++m_questions;
            }
            m_prompt.ExpectMessage(message.caption, answer);
        };
    }

    // The user lets go for room what the wizard lists at this drop.
    std::string Drop(int bank, bool replace)
    {
        m_removed.clear();
        StartDrop(bank, replace);
        EXPECT_TRUE(PumpUntil([&] { return Bundle().GetState() == CBundle::STATE_IDLE && Commands().IsReady(); },
                              60000));
        return m_window.m_status[Orsk::ProtocolManager::ICallback::kActivityField].utf8_string();
    }

    // A bundle download stopped as stop says ends with one box at most, which names every
    // file the instrument lost; once the instrument is back, the next run starts at once,
    // puts the bundle in, and leaves no file the cable cut. Counted as the feature; its seeds
    // drawn from first on.
    void StopAndRunAgain(const std::string& feature, bool replace, uint32_t first, const SBundleStop& stop);
    // Drops the bundle on the bank with the stop armed, every question answered Yes, and pumps
    // the run to its end: whether the cable was pulled.
    bool StoppedDrop(int bank, bool replace, const SBundleStop& stop);

    size_t m_questions = 0;
    // The receiving instrument reports its files' checksums.
    bool m_checksums = true;
};

TEST_P(BundleProperty, EveryProgramPlaysWhatItPlayedOrWhatTheUserChoseAndASecondRunSendsNothing)
{
    const auto& [key, index] = GetParam();
    const SBundlePropertyCase& c = kCases[index % std::size(kCases)];
    SCOPED_TRACE(c.name);
    Places before;
    SInstrumentSnapshot beforeSnapshot;
    std::set<std::string> heldBefore;
    std::string status;
    const std::optional<uint32_t> seed =
        BundleTally().Draw(key, c.name, static_cast<uint32_t>(1 + index), kBundleWithRoom, [&](uint32_t drawn) {
            std::mt19937 random(drawn);
            // A: a few of its programs make the bundle.
            if (!MakeBundle(key, drawn, random, "Generated"))
                return false;
            // B: another instrument of the model, with content of its own.
            // Without the generator's faults, which the bundle sweeps do not check.
            const Sim::SInstrumentProfile profileB = GeneratedProfile(key, drawn + 1000, SStoreFaults::None());
            m_checksums = profileB.FileTransferVersion() >= kFirstVersionWithCrcs;
            SwitchTo(profileB);
            before = WhatPlacesPlay(*m_device);
            beforeSnapshot = Snapshot(*m_device);
            heldBefore.clear();
            for (const auto& [place, file] : before)
                heldBefore.insert(file.self);
            const int banks = static_cast<int>(Commands().GetPartition(m_partition)->GetInfo().RealBankCount());
            const int bank = static_cast<int>(random() % std::max(banks, 1));
            m_questions = 0;
            AnswerBoxes(c.answers);
            status = Drop(bank, c.replace);
            if (m_fits)
                return true;
            // No bank has room: the wizard says so, the user can only cancel, and nothing changes.
            EXPECT_EQ(status, "Bundle download cancelled.");
            EXPECT_SAME_INSTRUMENT(beforeSnapshot, Snapshot(*m_device));
            return false;
        });
    ASSERT_TRUE(seed);
    SCOPED_TRACE("seed " + std::to_string(*seed));
    const std::string& programs = m_programs;
    const auto& bundled = m_bundled;
    const std::set<std::string>& carried = m_carried;
    const Places after = WhatPlacesPlay(*m_device);
    // Counted once the case has come to its end, whichever way the run went.
    struct SCounted {
        const std::string& key;
        const char* feature;
        const CSessionWindow& window;
        ~SCounted() { BundleTally().Checked(key, feature, CSweepTally::EndFindings(window.m_told)); }
    } counted{key, c.name, m_window};

    if (c.answers == ANSWER_CANCEL && m_questions > 0) {
        EXPECT_EQ(status, "Bundle download cancelled.");
        EXPECT_SAME_INSTRUMENT(beforeSnapshot, Snapshot(*m_device));
        return;
    }
    const bool held =
        std::all_of(carried.begin(), carried.end(), [&](const std::string& s) { return heldBefore.count(s) > 0; });
    if (status == "Instrument is up to date." && (held || (c.answers == ANSWER_NO && m_questions > 0))) {
        // The instrument held every file of the bundle, or the user kept its own form of them.
        EXPECT_SAME_INSTRUMENT(beforeSnapshot, Snapshot(*m_device));
        return;
    }
    // The wizard let the bundle in: there is room for it, by places and by bytes, in every
    // bank its files go to.
    ASSERT_EQ(status, "Bundle downloaded successfully.") << Story();
    for (const auto& [text, title] : m_window.m_errors)
        ADD_FAILURE() << title << ": " << text;
    m_window.m_errors.clear();

    // The files the user let go for room, as the wizard listed them with the programs that
    // play them.
    const auto [removedPlaces, removed] = LetGo(before);
    const auto chosen = [&](const std::string& was, const std::string& now) {
        // A sound of that name the user let the bundle's replace, or one let go for room.
        return now == was || (Identity(now) == Identity(was) && carried.count(now) > 0) ||
               (now == "nothing" && removed.count(was) > 0);
    };
    // B's own files that stay play what they played, or the bundle's sound of that name.
    for (const auto& [place, file] : before) {
        const bool replacedBank = c.replace && PartitionOf(place) == programs && BankOf(place) == m_chosenBank;
        const auto now = after.find(place);
        if (now == after.end() || now->second.name != file.name) {
            const bool replacedByBundle = std::any_of(carried.begin(), carried.end(), [&](const std::string& s) {
                return Identity(s) == Identity(file.self);
            });
            EXPECT_TRUE(replacedBank || replacedByBundle || removedPlaces.count(place))
                << place << " \"" << file.name << "\" is gone, and the user did not choose it";
            continue;
        }
        // The bundle's program of that name, which the user let in its place: another file,
        // or one of the very bytes that plays the bundle's sounds (two instruments' programs
        // of a name can differ in their sounds alone).
        const auto [namesake, end] = bundled.equal_range(file.name);
        if (std::any_of(namesake, end, [&](const auto& carriedProgram) {
                return now->second.self != file.self || now->second.sounds == carriedProgram.second;
            }))
            continue;
        ASSERT_EQ(now->second.sounds.size(), file.sounds.size()) << place;
        for (size_t i = 0; i < file.sounds.size(); ++i)
            EXPECT_TRUE(chosen(file.sounds[i], now->second.sounds[i]))
                << place << " \"" << file.name << "\" played " << file.sounds[i] << ", now " << now->second.sounds[i];
    }
    // The bundle's programs play the bundle's sounds, or the instrument's own of that name;
    // where the user kept the instrument's program of that name, that one stays.
    for (const auto& [name, sounds] : bundled) {
        bool found = false;
        for (const auto& [place, file] : after) {
            if (PartitionOf(place) != programs || file.name != name)
                continue;
            if (c.answers == ANSWER_NO && heldBefore.count(file.self)) {
                found = true;
                continue;
            }
            if (file.sounds.size() != sounds.size())
                continue;
            bool plays = true;
            for (size_t i = 0; i < sounds.size(); ++i)
                plays = plays && (file.sounds[i] == sounds[i] ||
                                  (c.answers == ANSWER_NO && Identity(file.sounds[i]) == Identity(sounds[i]) &&
                                   heldBefore.count(file.sounds[i])));
            found = found || plays;
        }
        EXPECT_TRUE(found) << "no program \"" << name << "\" plays what the bundle's played";
    }

    // A second run sends nothing where the instrument reports its files' checksums. Without
    // them it cannot tell the bundle's copy from its own: it asks again, or, where names
    // repeat, sends the programs again beside the first; what is there stays as it is.
    const SInstrumentSnapshot first = Snapshot(*m_device);
    const size_t writes = FileWrites(*m_device);
    const std::string again = Drop(m_chosenBank, false);
    // Copies sent again can find no room, which the wizard says before anything is sent.
    const bool fullAgain = !m_checksums && !m_fits && again == "Bundle download cancelled.";
    for (const auto& [text, title] : m_window.m_errors)
        ADD_FAILURE() << title << ": " << text;
    if (m_checksums) {
        EXPECT_EQ(again, "Instrument is up to date.") << Story();
        EXPECT_EQ(FileWrites(*m_device), writes) << "a second run sent files again";
        EXPECT_SAME_INSTRUMENT(first, Snapshot(*m_device));
    } else {
        EXPECT_TRUE(again == "Instrument is up to date." || again == "Bundle downloaded successfully." || fullAgain ||
                    (c.answers == ANSWER_CANCEL && again == "Bundle download cancelled."))
            << Story();
        // A file the user let the bundle's copy replace may have moved.
        const auto unplaced = [](const SInstrumentSnapshot& snapshot) {
            std::multiset<std::string> lines;
            for (const std::string& line : snapshot.files)
                lines.insert(PartitionOf(line) + line.substr(line.find(' ')));
            return lines;
        };
        const std::multiset<std::string> firstLines = unplaced(first);
        const std::multiset<std::string> nowLines = unplaced(Snapshot(*m_device));
        for (const std::string& line : firstLines)
            EXPECT_GE(nowLines.count(line), firstLines.count(line)) << "lost by the second run: " << line;
    }
}

// The stop a model key and case meet, taken in turn from the steps a bundle download goes
// through.
SBundleStop BundleStopFor(const std::string& key, size_t index)
{
    using namespace Tavik::Protocol::FileTransfer;
    static const SBundleStop kStops[] = {
        {"a delete refused", CODE_REQ_FILE_DELETE, 1}, {"a creation refused", CODE_REQ_FILE_CREATE, 2},
        {"a write refused", CODE_REQ_FILE_WRITE, 2},    {"a close refused", CODE_REQ_FILE_CLOSE, 1},
        {"cancelled early", kCancel, 2},               {"cancelled later", kCancel, 5},
        {"unplugged early", kUnplug, 2},               {"unplugged later", kUnplug, 5},
    };
    return kStops[(std::hash<std::string>{}(key) + index) % std::size(kStops)];
}

bool BundleProperty::StoppedDrop(int bank, bool replace, const SBundleStop& stop)
{
    AnswerBoxes(ANSWER_YES);
    bool unplugged = false;
    int reports = 0;
    // The instrument's answer to a delete: set once the nth has come; until the run has
    // stopped, a fault at it still applies.
    const auto cut = std::make_shared<std::atomic<bool>>(false);
    const auto armed = std::make_shared<std::atomic<bool>>(true);
    if (stop.code == kReplyLost || stop.code == kCutAfterDelete)
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            instrument.InjectFaultAt(
                kFileTransferSlot, Tavik::Protocol::FileTransfer::CODE_ACK_FILE_DELETE,
                [cut, armed, lost = stop.code == kReplyLost, &instrument](Sim::Bytes frame) {
                    if (!*armed)
                        return std::vector<Sim::Bytes>{std::move(frame)};
                    if (lost) {
                        *cut = true;
                        return std::vector<Sim::Bytes>{};
                    }
                    // The answer goes out, and the cable goes at the next request.
                    instrument.UnplugAtFrame(kFileTransferSlot, -1, 1);
                    return std::vector<Sim::Bytes>{std::move(frame)};
                },
                stop.nth);
        });
    else if (stop.code == kCancel || stop.code == kUnplug)
        m_window.m_onProgress = [&] {
            if (++reports != stop.nth)
                return;
            if (stop.code == kCancel) {
                m_window.m_progressAnswer = Orsk::Progress::PROGRESS_CANCEL;
                return;
            }
            unplugged = true;
            m_bus->Unplug(*m_device);
            Rescan();
        };
    else
        m_device->Access(
            [&](Sim::CVirtualInstrument& instrument) { instrument.FileServer()->AnswerStatus(stop.code, 13, stop.nth); });
    StartDrop(bank, replace);
    EXPECT_TRUE(PumpUntil(
        [&] {
            if (*cut && !unplugged) {
                unplugged = true;
                m_bus->Unplug(*m_device);
                Rescan();
            }
            if (!unplugged && !m_device->IsPlugged()) {
                // Pulled at a frame: the bus is rescanned at once, as the tests always do,
                // rather than when the rescan's timer would fire.
                unplugged = true;
                Rescan();
            }
            return unplugged ? m_window.Has("Disconnected")
                             : Bundle().GetState() == CBundle::STATE_IDLE && Commands().IsReady();
        },
        60000));
    *armed = false;
    PumpPending();
    m_window.m_onProgress = nullptr;
    m_window.m_progressAnswer = Orsk::Progress::PROGRESS_CONTINUE;
    if (!unplugged)
        m_device->Access([](Sim::CVirtualInstrument& instrument) { instrument.FileServer()->ForgetStatuses(); });
    return unplugged;
}

void BundleProperty::StopAndRunAgain(const std::string& feature, bool replace, uint32_t first, const SBundleStop& stop)
{
    const std::string& key = std::get<0>(GetParam());
    SCOPED_TRACE(std::string(replace ? "replace, " : "add, ") + stop.what);
    std::multiset<std::string> before;
    bool unplugged = false;
    size_t shown = 0;
    const std::optional<uint32_t> seed = BundleTally().Draw(key, feature, first, kBundleWithRoom, [&](uint32_t drawn) {
        std::mt19937 random(drawn);
        if (!MakeBundle(key, drawn, random, "Generated"))
            return false;
        SwitchTo(GeneratedProfile(key, drawn + 1000, SStoreFaults::None()));
        before = FilesOf(*m_device, true);
        const int banks = static_cast<int>(Commands().GetPartition(m_partition)->GetInfo().RealBankCount());
        const int bank = static_cast<int>(random() % std::max(banks, 1));
        shown = m_prompt.GetMessages().size();
        unplugged = StoppedDrop(bank, replace, stop);
        // Without room the wizard sends nothing for the stop to meet.
        return m_fits;
    });
    ASSERT_TRUE(seed);
    SCOPED_TRACE("seed " + std::to_string(*seed));

    // The box: the failure, or the notice of a cancel.
    EXPECT_LE(m_window.m_errors.size(), 1u) << Story();
    std::string box;
    for (const std::string& text : Boxes(shown)) {
        EXPECT_FALSE(text.empty()) << "a box with no text" << Story();
        box += text;
    }
    // A run that the stop did not reach ends as it would have: what the user chose to
    // replace is gone.
    const std::string ended = m_window.m_status[Orsk::ProtocolManager::ICallback::kActivityField].utf8_string();
    const bool completed = !unplugged && (ended == "Bundle downloaded successfully." || ended == "Instrument is up to date.");
    const std::multiset<std::string> after = FilesOf(*m_device, true);
    for (const std::string& file : before)
        if (!completed && after.count(file) < before.count(file)) {
            EXPECT_NE(box.find(file), std::string::npos) << file << " lost without a word" << Story();
        }
    for (const char* words : {"Unable to execute", "Bulk pipe", "status 13"})
        EXPECT_EQ(box.find(words), std::string::npos) << Story();

    if (unplugged) {
        ASSERT_TRUE(Replug()) << Story();
    }
    m_window.m_errors.clear();
    m_window.m_statusHistory.clear();
    const size_t toldBefore = m_window.m_told.size();
    const std::string again = Drop(m_chosenBank, replace);
    m_device->Access([&](Sim::CVirtualInstrument& instrument) {
        const Sim::CInstrumentContent& content = instrument.Content();
        for (int32_t partition = 0; partition < content.PartitionCount(); ++partition)
            for (const auto& [where, file] : content.Files(partition))
                EXPECT_TRUE(file.IsComplete()) << file.name << " is left unfinished";
    });
    // The end check of the next run, which nothing stopped.
    BundleTally().Checked(key, feature, CSweepTally::EndFindings(m_window.m_told, toldBefore));
    if (!m_fits) {
        // What came in before the stop leaves no bank room for the bundle: the wizard says so
        // and the user can only cancel. Counted apart, so the line shows how often.
        EXPECT_EQ(again, "Bundle download cancelled.") << Story();
        BundleTally().Checked(key, feature + ", no room left for the next run");
        return;
    }
    EXPECT_TRUE(again == "Bundle downloaded successfully." || again == "Instrument is up to date.") << Story();
    for (const auto& [text, title] : m_window.m_errors)
        ADD_FAILURE() << title << ": " << text;
    // The bundle's programs play the bundle's sounds.
    ExpectBundledPlay(WhatPlacesPlay(*m_device));
}

// A bundle download in either mode stopped at one of its steps.
TEST_P(BundleProperty, ARunStoppedAtAnyStepNamesWhatIsLostAndTheNextRunPutsTheBundleIn)
{
    const auto& [key, index] = GetParam();
    StopAndRunAgain("stopped", kCases[index % std::size(kCases)].replace, static_cast<uint32_t>(101 + index),
                    BundleStopFor(key, index));
}

using ParamInfo = testing::TestParamInfo<std::tuple<std::string, size_t>>;

std::string CaseName(const ParamInfo& info)
{
    return ModelTestName(std::get<0>(info.param), SeededName(kCases, std::get<1>(info.param)));
}

// Each model key that makes bundles and case in a test of its own, so that they run side by side.
INSTANTIATE_TEST_SUITE_P(EveryModel, BundleProperty,
                         testing::Combine(testing::ValuesIn(KeysMakingBundles(ModelKeys())),
                                          testing::Range<size_t>(0, std::size(kCases) * SweepSeeds(1))),
                         CaseName);

// The instruments a soak found faults on. dremo2 153: B holds a sample named "%s%n%d" that
// the bundle brings too; the bundle spells its file "%25s%25n%25d", and the wizard let that
// sample go for room though the bundle counted it as held, so the bundle's own copy found
// no room.
INSTANTIATE_TEST_SUITE_P(Found, BundleProperty,
                         testing::Values(std::tuple<std::string, size_t>("dremo2", 152)),
                         CaseName);

// The cuts of the cable that fall around a deletion, in either mode: the instrument has
// deleted the file (one of a replaced bank, one let go for room, or a sound the bundle's
// replaces in place, which is written next) and the cable goes before its answer arrives, or
// right after it.
struct SCut {
    const char* name;
    bool replace;
    SBundleStop stop;
};
constexpr SCut kCuts[] = {
    {"AddReplyLost", false, {"unplugged before a delete's answer", kReplyLost, 1}},
    {"ReplaceReplyLost", true, {"unplugged before a delete's answer", kReplyLost, 1}},
    {"AddCutAfterDelete", false, {"unplugged after a delete", kCutAfterDelete, 1}},
    {"ReplaceCutAfterDelete", true, {"unplugged after the second delete", kCutAfterDelete, 2}},
};

class BundleCutProperty : public BundleProperty {};

std::string CutName(const ParamInfo& info)
{
    return ModelTestName(std::get<0>(info.param), SeededName(kCuts, std::get<1>(info.param)));
}

TEST_P(BundleCutProperty, ARunStoppedAtAnyStepNamesWhatIsLostAndTheNextRunPutsTheBundleIn)
{
    const auto& [key, index] = GetParam();
    const SCut& cut = kCuts[index % std::size(kCuts)];
    StopAndRunAgain("cut around a delete", cut.replace, static_cast<uint32_t>(301 + index), cut.stop);
}

INSTANTIATE_TEST_SUITE_P(EveryModel, BundleCutProperty,
                         testing::Combine(testing::ValuesIn(KeysMakingBundles(ModelKeys())),
                                          testing::Range<size_t>(0, std::size(kCuts) * SweepSeeds(1))),
                         CutName);
// The instruments a soak found faults on. ostra 16: the bundle's copies of two pianos the
// user lets replace B's go into each other's banks, both full; each copy found its bank
// full while the other piano still held it, and every run was refused though the wizard
// counted the room both deletions leave. ostra2 144: B holds the bundle's program "Twin#1",
// playing another sample; the cable went before it was pointed at the bundle's, and the
// next run, which found every file in place, said the instrument was up to date because it
// also had a bank to replace. brallo4 97: B holds a sample "Vibes #3" of the size and time
// of the bundle's, with other content; the equal time, which came from A, was taken for the
// same sample, and the bundle's program played B's without a question.
INSTANTIATE_TEST_SUITE_P(Found, BundleCutProperty,
                         testing::Values(std::tuple<std::string, size_t>("ostra", 15),
                                         std::tuple<std::string, size_t>("ostra2", 143),
                                         std::tuple<std::string, size_t>("brallo4", 96)),
                         CutName);

} // namespace
