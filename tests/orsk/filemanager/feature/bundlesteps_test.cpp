// Bundle downloads between two generated instruments of every model, stopped at each request
// the run sends in turn: the cable pulled as the request goes out, the user's cancel at the
// next progress report after its answer, or the instrument refusing it. Every such run ends
// with one box at most, which names what the instrument lost, what of the bundle did not
// arrive and what it left unfinished; once the instrument is back the next run starts at
// once, and no unfinished file stays behind. Whole runs that nothing stops, of many seeds,
// leave every program playing what it played or what the user chose.
#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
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
#include "tests/orsk/filemanager/feature/requeststeps.h"
#include "tests/support/eventpump.h"
#include "tests/support/instrumentsnapshot.h"
#include "tests/support/seedcount.h"
#include "tests/support/storegenerator.h"
#include "tests/support/sweeptally.h"

namespace Sorvel::Test::BundleSteps {

using Orsk::FileManager::Feature::CBundle;

// Each case takes every step of its run whose index falls into its slice; the mode and the
// seed vary with the case, the kind of stop with the step.
constexpr size_t kSlices = 4;
constexpr size_t kCases = 2 * kSlices;
// A whole bundle run takes a fraction of a second alone and many seconds on a machine busy
// with other tests: the limit catches a run that never ends, not a slow one.
constexpr int kWholeRunMs = 60000;

// What a case's seed must give: a bundle, and room for it on B.
constexpr const char* kBundleWithRoom = "a program on A to bundle, and a bank of B with room for the bundle";

CSweepTally& Tally() { return CSweepTally::Of("bundle steps"); }

class BundleSteps : public testing::TestWithParam<std::tuple<std::string, size_t>>, public CBundleUpload {
protected:
    void SetUp() override { Orsk::Product::AllowGenericProduct(std::get<0>(GetParam()) == "generic"); }
    void TearDown() override { Orsk::Product::AllowGenericProduct(false); }

    // Connects B as new, for a run from its first state.
    void ConnectB()
    {
        SwitchTo(m_profileB);
        m_window.m_statusHistory.clear();
        m_removed.clear();
        m_replacedBanks.clear();
    }

    // The run whole, with the requests it sends; its last status text.
    std::string RecordRun(int bank, std::vector<Request>& requests)
    {
        m_device->Access([](Sim::CVirtualInstrument& instrument) {
            instrument.EnableLog();
            instrument.ClearLog();
        });
        StartDrop(bank, m_replace);
        EXPECT_TRUE(PumpUntil([&] {
            // An erase is polled step by step without waiting for the client's timer.
            PollErasesNow();
            TakeRequests(*m_device, requests);
            return Bundle().GetState() == CBundle::STATE_IDLE && Commands().IsReady();
        }, kWholeRunMs));
        TakeRequests(*m_device, requests);
        return m_window.m_status[Orsk::ProtocolManager::ICallback::kActivityField].utf8_string();
    }

    // The case's bundle made on A and downloaded whole into B, nothing stopped: B's files
    // and what its places played before, and the requests of the run. Draws the case's seeds
    // for the feature until A has a program to bundle and B room for it; false where none
    // within the bound has, or the run failed.
    bool DownloadWhole(const std::string& feature, size_t index, std::vector<Request>& requests);
    // A whole run of B, nothing stopped: every program plays what it played, or what the
    // user chose.
    void RunWhole(size_t index);

    // The run of B stopped at the step as the kind says, then run again once B is back. With
    // whole, also the programs the stop left without a sound are named in its box, and the
    // next run puts the bundle in and leaves every program playing what it played. Each step
    // is counted for the feature.
    void StopAt(const std::string& feature, const SRequestStep& step, EStop stop, int bank, bool whole);
    // Each step of B's run whose index falls into the case's slice, stopped in turn.
    void StopAtEachStep(bool whole);

    // Every program B held that stays where it was plays what it played, the bundle's sound
    // of that name, or nothing where the user let its sound go for room; a program gone was
    // in the bank replaced, or the bundle's of that name took its place.
    void ExpectProgramsPlay(const Places& before, const Places& after)
    {
        const auto [removedPlaces, removed] = LetGo(before);
        const auto carried = [&](const std::string& file) {
            return std::any_of(m_carried.begin(), m_carried.end(),
                               [&](const std::string& c) { return Identity(c) == Identity(file); });
        };
        for (const auto& [place, file] : before) {
            const auto now = after.find(place);
            if (now == after.end() || now->second.name != file.name) {
                const bool replacedBank = PartitionOf(place) == m_programs && m_replacedBanks.count(BankOf(place));
                EXPECT_TRUE(replacedBank || carried(file.self) || removedPlaces.count(place))
                    << place << " \"" << file.name << "\" is gone, and the user did not choose it";
                continue;
            }
            // The bundle's program of that name in its place, as the user let it replace the
            // instrument's: programs that differ only in what they play are told apart by that.
            const auto [first, last] = m_bundled.equal_range(file.name);
            if (std::any_of(first, last, [&](const auto& bundled) {
                    return now->second.self != file.self || now->second.sounds == bundled.second;
                }))
                continue;
            ASSERT_EQ(now->second.sounds.size(), file.sounds.size()) << place;
            for (size_t i = 0; i < file.sounds.size(); ++i) {
                const std::string& was = file.sounds[i];
                const std::string& is = now->second.sounds[i];
                EXPECT_TRUE(is == was || (Identity(is) == Identity(was) && m_carried.count(is)) ||
                            (is == "nothing" && removed.count(was)))
                    << place << " \"" << file.name << "\" played " << was << ", now " << is << Story();
            }
        }
        ExpectBundledPlay(after);
    }

    Sim::SInstrumentProfile m_profileB;
    // The seed the case drew, and what the end check of its whole run found.
    uint32_t m_seed = 0;
    std::vector<std::string> m_wholeFindings;
    bool m_replace = true;
    // What B holds before any run, and what the run whole brought it.
    std::multiset<std::string> m_wholeBefore;
    std::multiset<std::string> m_arrivals;
    Places m_placesBefore;
};

void BundleSteps::StopAt(const std::string& feature, const SRequestStep& step, EStop stop, int bank, bool whole)
{
    SCOPED_TRACE(std::string(kStopNames[stop]) + " " + Describe(step));
    ConnectB();
    AnswerYes();
    const auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_device->Access([&](Sim::CVirtualInstrument& instrument) { ArmStop(instrument, step, stop, cancel); });
    m_window.m_onProgress = [&] {
        if (*cancel)
            m_window.m_progressAnswer = Orsk::Progress::PROGRESS_CANCEL;
    };
    const size_t shown = m_prompt.GetMessages().size();
    StartDrop(bank, m_replace);
    bool rescanned = false;
    ASSERT_TRUE(PumpUntil([&] {
        PollErasesNow();
        // Unplugged, the session ends with its features. The bus is rescanned at once, as
        // the tests always do, rather than when the rescan's timer would fire.
        if (!m_device->IsPlugged()) {
            if (!rescanned)
                Rescan();
            rescanned = true;
            return m_window.Has("Disconnected");
        }
        return Bundle().GetState() == CBundle::STATE_IDLE && Commands().IsReady();
    }, kWholeRunMs)) << Story();
    PumpPending();
    m_window.m_onProgress = nullptr;
    m_window.m_progressAnswer = Orsk::Progress::PROGRESS_CONTINUE;
    const bool unplugged = !m_device->IsPlugged();
    // The run sends the same requests as the one nothing stopped, up to the stop.
    if (stop == STOP_UNPLUG) {
        EXPECT_TRUE(unplugged) << "the run never sent the request" << Story();
    }
    if (!unplugged)
        m_device->Access([](Sim::CVirtualInstrument& instrument) { instrument.FileServer()->ForgetStatuses(); });

    // The box: the failure, or the notice of a cancel.
    const std::vector<std::string> boxes = Boxes(shown);
    EXPECT_LE(boxes.size(), 1u) << Story();
    for (const std::string& text : boxes)
        EXPECT_FALSE(text.empty()) << "a box with no text" << Story();
    const std::string box = boxes.empty() ? std::string() : boxes.front();
    for (const char* words : {"Unable to execute", "Bulk pipe", "status 13"})
        EXPECT_EQ(box.find(words), std::string::npos) << Story();

    const std::string ended = m_window.m_status[Orsk::ProtocolManager::ICallback::kActivityField].utf8_string();
    const bool completed = !unplugged && ended == "Bundle downloaded successfully.";
    const std::multiset<std::string> held = FilesOf(*m_device, true);
    if (!completed) {
        // What the instrument lost, what of the bundle did not arrive, what stays unfinished
        // there, and the programs that stay without a sound, each by name.
        std::multiset<std::string> named = Beyond(m_wholeBefore, held);
        for (const std::string& file : Beyond(m_arrivals, Beyond(held, m_wholeBefore)))
            named.insert(file);
        for (const std::string& file : FilesOf(*m_device, false))
            named.insert(file);
        const Places after = whole ? WhatPlacesPlay(*m_device) : Places();
        for (const auto& [place, file] : m_placesBefore) {
            const auto now = after.find(place);
            if (now == after.end() || now->second.self != file.self)
                continue;
            for (size_t i = 0; i < file.sounds.size() && i < now->second.sounds.size(); ++i)
                if (now->second.sounds[i] == "nothing" && file.sounds[i] != "nothing") {
                    named.insert("\"" + file.name + "\" (" + PartitionOf(place) + ")");
                    break;
                }
        }
        for (const std::string& file : named)
            EXPECT_NE(box.find(file), std::string::npos) << file << " goes without a word" << Story();
    }

    if (unplugged) {
        ASSERT_TRUE(Replug()) << Story();
    }
    m_window.m_errors.clear();
    m_window.m_statusHistory.clear();
    // The next run starts at once: nothing of the stopped one is left for it to wait on, and
    // no file the stop left unfinished stays.
    std::vector<Request> ignored;
    const size_t toldBefore = m_window.m_told.size();
    const std::string again = RecordRun(m_chosenBank, ignored);
    for (const wxString& text : m_window.m_statusHistory)
        EXPECT_FALSE(text.StartsWith("Unable to execute")) << Story();
    EXPECT_TRUE(FilesOf(*m_device, false).empty()) << "an unfinished file stays on the instrument" << Story();
    const std::string& key = std::get<0>(GetParam());
    // The end check of the next run, which nothing stopped.
    Tally().Checked(key, feature + ", steps", CSweepTally::EndFindings(m_window.m_told, toldBefore));
    if (!whole)
        return;
    if (!m_fits) {
        // What came in before the stop leaves no bank room for the bundle: counted apart, so
        // the line shows how often the next run could not be checked.
        Tally().Checked(key, feature + ", steps whose next run found no room");
        return;
    }
    EXPECT_TRUE(again == "Bundle downloaded successfully." || again == "Instrument is up to date.") << Story();
    for (const auto& [text, title] : m_window.m_errors)
        ADD_FAILURE() << title << ": " << text;
    ExpectProgramsPlay(m_placesBefore, WhatPlacesPlay(*m_device));
}

bool BundleSteps::DownloadWhole(const std::string& feature, size_t index, std::vector<Request>& requests)
{
    const std::string& key = std::get<0>(GetParam());
    m_replace = index % 2 == 0;
    std::string status;
    // The seeds and modes of the stopped runs' cases come first.
    const std::optional<uint32_t> seed =
        Tally().Draw(key, feature, static_cast<uint32_t>(701 + index), kBundleWithRoom, [&](uint32_t drawn) {
            std::mt19937 random(drawn);
            if (!MakeBundle(key, drawn, random, "Steps"))
                return false;
            // Without the generator's faults, which this sweep does not check.
            m_profileB = GeneratedProfile(key, drawn + 1000, SStoreFaults::None());
            ConnectB();
            AnswerYes();
            m_wholeBefore = FilesOf(*m_device, true);
            m_placesBefore = WhatPlacesPlay(*m_device);
            const int banks = static_cast<int>(Commands().GetPartition(m_partition)->GetInfo().RealBankCount());
            const int bank = static_cast<int>(random() % std::max(banks, 1));
            requests.clear();
            status = RecordRun(bank, requests);
            return m_fits;
        });
    if (!seed)
        return false;
    m_seed = *seed;
    // The session is the drawn seed's own: what it told is of A's upload and this run.
    m_wholeFindings = CSweepTally::EndFindings(m_window.m_told);
    EXPECT_TRUE(status == "Bundle downloaded successfully." || status == "Instrument is up to date.")
        << "seed " << *seed << Story();
    return !HasFailure();
}

void BundleSteps::RunWhole(size_t index)
{
    SCOPED_TRACE(index % 2 == 0 ? "replace" : "add");
    std::vector<Request> requests;
    if (!DownloadWhole("whole", index, requests))
        return;
    SCOPED_TRACE("seed " + std::to_string(m_seed));
    for (const auto& [text, title] : m_window.m_errors)
        ADD_FAILURE() << title << ": " << text;
    ExpectProgramsPlay(m_placesBefore, WhatPlacesPlay(*m_device));
    Tally().Checked(std::get<0>(GetParam()), "whole", m_wholeFindings);
}

void BundleSteps::StopAtEachStep(bool whole)
{
    const size_t index = std::get<1>(GetParam());
    const std::string feature = whole ? "stopped, then whole" : "stopped";
    SCOPED_TRACE(index % 2 == 0 ? "replace" : "add");
    std::vector<Request> requests;
    if (!DownloadWhole(feature, index, requests))
        return;
    SCOPED_TRACE("seed " + std::to_string(m_seed));
    m_arrivals = Beyond(FilesOf(*m_device, true), m_wholeBefore);
    if (whole)
        ExpectProgramsPlay(m_placesBefore, WhatPlacesPlay(*m_device));

    const std::vector<SRequestStep> steps = StepsOf(requests);
    const int chosen = m_chosenBank;
    const size_t slice = index / 2;
    for (size_t i = slice; i < steps.size(); i += kSlices) {
        StopAt(feature, steps[i], static_cast<EStop>((i / kSlices + index) % STOP_KINDS), chosen, whole);
        if (HasFatalFailure())
            return;
    }
    Tally().Checked(std::get<0>(GetParam()), feature, m_wholeFindings);
}

TEST_P(BundleSteps, ARunStoppedAtAnyRequestEndsWithOneBoxThatNamesWhatWasLostAndTheNextRunStartsAtOnce)
{
    StopAtEachStep(false);
}

TEST_P(BundleSteps, AfterARunStoppedAtAnyRequestTheNextRunPutsTheBundleInAndEveryProgramPlaysWhatItPlayed)
{
    StopAtEachStep(true);
}

// Stops that cut a sound from the instrument's programs that played it by its place: one the
// bundle's copy replaces, deleted before they were pointed at the copy (the copy not yet in,
// in elsewhere, or on its way into the sound's place when the cable was pulled), or one let
// go for room. The stopped run's box names those programs; the next run, in the same session
// or after the cable was pulled, must point them at the copy rather than find the instrument
// up to date, and give no empty place they name to another sound, which they would play
// instead.
struct SCutStop {
    std::string key;
    size_t index;
    EStop stop;
    SRequestStep step;
};

const std::vector<SCutStop>& CutStops()
{
    namespace Ft = Tavik::Protocol::FileTransfer;
    static const std::vector<SCutStop> stops = {
        {"brallo4", 4, STOP_CANCEL, {{kTransferSlot, Ft::CODE_REQ_FILE_DELETE}, 2}},
        {"brallo4", 4, STOP_REFUSAL, {{kTransferSlot, Ft::CODE_REQ_FILE_WRITE}, 1}},
        {"brallo4", 4, STOP_UNPLUG, {{kTransferSlot, Ft::CODE_REQ_FILE_WRITE}, 5}},
        {"brallo4", 4, STOP_UNPLUG, {{kTransferSlot, Ft::CODE_REQ_FILE_SET_DEPENDENCY}, 2}},
        {"ostra2-73", 2, STOP_CANCEL, {{kTransferSlot, Ft::CODE_QRY_FILE_INFO}, 6}},
        {"ostra2-73", 2, STOP_REFUSAL, {{kTransferSlot, Ft::CODE_QRY_PART_STATE}, 2}},
        {"ostra2-73", 2, STOP_UNPLUG, {{kTransferSlot, Ft::CODE_REQ_FILE_DELETE}, 17}},
        {"ostra2-73", 7, STOP_CANCEL, {{kTransferSlot, Ft::CODE_QRY_ERASE_STATUS}, 1}},
        {"lunder5", 4, STOP_CANCEL, {{kTransferSlot, Ft::CODE_QRY_FILE_INFO}, 2}},
        {"lunder5", 4, STOP_REFUSAL, {{kTransferSlot, Ft::CODE_REQ_FILE_DELETE}, 3}},
        {"lunder5", 7, STOP_UNPLUG, {{kTransferSlot, Ft::CODE_REQ_FILE_CREATE}, 2}},
        {"brallo3", 6, STOP_UNPLUG, {{kTransferSlot, Ft::CODE_REQ_FILE_CREATE}, 2}},
    };
    return stops;
}

class BundleCutStops : public BundleSteps {};

TEST_P(BundleCutStops, AfterTheNextRunTheProgramsTheStopLeftWithoutASoundPlayTheBundlesCopyOrNothing)
{
    const auto& [key, index] = GetParam();
    std::vector<Request> requests;
    if (!DownloadWhole("cut", index, requests))
        return;
    ASSERT_EQ(m_seed, 701 + index) << "the steps listed are of the case's first seed";
    m_arrivals = Beyond(FilesOf(*m_device, true), m_wholeBefore);
    const int chosen = m_chosenBank;
    for (const SCutStop& cut : CutStops())
        if (cut.key == key && cut.index == index) {
            StopAt("cut", cut.step, cut.stop, chosen, true);
            if (HasFatalFailure())
                return;
        }
    Tally().Checked(key, "cut", m_wholeFindings);
}

INSTANTIATE_TEST_SUITE_P(Cut, BundleCutStops,
                         testing::Values(std::make_tuple(std::string("brallo4"), size_t{4}),
                                         std::make_tuple(std::string("ostra2-73"), size_t{2}),
                                         std::make_tuple(std::string("ostra2-73"), size_t{7}),
                                         std::make_tuple(std::string("lunder5"), size_t{4}),
                                         std::make_tuple(std::string("lunder5"), size_t{7}),
                                         std::make_tuple(std::string("brallo3"), size_t{6})),
                         [](const auto& info) {
                             const size_t index = std::get<1>(info.param);
                             return ModelTestName(std::get<0>(info.param),
                                                  std::string(index % 2 == 0 ? "Replace" : "Add") +
                                                      std::to_string(index / 2));
                         });

// Many seeds of one model, mode by mode, each a whole run that nothing stops.
class BundleWhole : public BundleSteps {};

constexpr size_t kWholeSeeds = 24;

TEST_P(BundleWhole, EveryProgramPlaysWhatItPlayedOrTheBundlesSounds)
{
    RunWhole(std::get<1>(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(EveryModel, BundleWhole,
                         testing::Combine(testing::ValuesIn(KeysMakingBundles(ModelKeys())),
                                          testing::Range<size_t>(0, SweepSeeds(kWholeSeeds))),
                         [](const auto& info) {
                             const size_t index = std::get<1>(info.param);
                             return ModelTestName(std::get<0>(info.param),
                                                  std::string(index % 2 == 0 ? "Replace" : "Add") +
                                                      std::to_string(index));
                         });

// Each model key that makes bundles and case in a test of its own, so that they run side by
// side.
INSTANTIATE_TEST_SUITE_P(EveryModel, BundleSteps,
                         testing::Combine(testing::ValuesIn(KeysMakingBundles(ModelKeys())),
                                          testing::Range<size_t>(0, kCases)),
                         [](const auto& info) {
                             const size_t index = std::get<1>(info.param);
                             return ModelTestName(std::get<0>(info.param),
                                                  std::string(index % 2 == 0 ? "Replace" : "Add") +
                                                      std::to_string(index / 2));
                         });

} // namespace Sorvel::Test::BundleSteps
