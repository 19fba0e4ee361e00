// A bank moved between two generated instruments of every model through the computer,
// stopped at each request the move sends in turn: its upload from A into a folder, and the
// folder's download into B, which holds files of its own, some of the same names. At each
// step the cable is pulled as the request goes out, the user cancels at the next progress
// report after its answer, or the instrument refuses the request. Every such run ends with
// one box at most, which names each file the instrument lost; the instrument holds what it
// held, with whole files of the move beside them and nothing else, and the folder holds no
// file other than whole ones; a run that ends as done has done all of it; once the
// instrument is back the next run moves the bank whole.
#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include "orsk/filemanager/downloadtarget.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/currentproduct.h"
#include "orsk/prompt/smessage.h"
#include "orsk/protocolmanager/manager.h"
#include "sim/fileserver.h"
#include "sim/modelprofiles.h"
#include "sim/virtualinstrument.h"
#include "sim/virtualusbbackend.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"
#include "tests/orsk/filemanager/feature/bundleupload.h"
#include "tests/orsk/filemanager/feature/requeststeps.h"
#include "tests/orsk/filemanager/feature/transfersession.h"
#include "tests/support/eventpump.h"
#include "tests/support/instrumentsnapshot.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/storegenerator.h"
#include "tests/support/sweeptally.h"

namespace Sorvel::Test::TransferSteps {

using Orsk::FileManager::CLocalFileCollection;
using Orsk::FileManager::ICommand;
using Orsk::Protocol::FileTransfer::SFileLocation;

constexpr uint32_t kSeed = 7;
// Each case takes every step of its run whose index falls into its slice.
constexpr size_t kSlices = 2;

// What every case's seed must give.
constexpr const char* kMovable = "a file the user moves on A";

CSweepTally& Tally() { return CSweepTally::Of("transfer steps"); }

// Every file of a folder by name, with its bytes.
std::map<std::string, std::string> FolderFiles(const wxString& folder)
{
    std::map<std::string, std::string> files;
    wxArrayString paths;
    if (wxDir::Exists(folder))
        wxDir::GetAllFiles(folder, &paths, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    for (const wxString& path : paths)
        files[wxFileName(path).GetFullName().utf8_string()] = ReadFile(path);
    return files;
}

class TransferSteps : public testing::TestWithParam<std::tuple<std::string, size_t>>, public CTransferSession {
protected:
    void SetUp() override { Orsk::Product::AllowGenericProduct(std::get<0>(GetParam()) == "generic"); }
    void TearDown() override { Orsk::Product::AllowGenericProduct(false); }

    // A of the seed, in a session of its own, and its bank that the case moves: one of
    // programs where A has them, the first else. False where A holds nothing the user moves.
    bool ChooseBank(uint32_t seed)
    {
        const std::string& key = std::get<0>(GetParam());
        // An earlier draw's session and uploads make way.
        if (wxDir::Exists(m_scratch.Path("A"))) {
            EXPECT_TRUE(wxFileName::Rmdir(m_scratch.Path("A"), wxPATH_RMDIR_RECURSIVE));
        }
        m_locations.clear();
        MakeAnew();
        // Without the generator's faults, which this sweep does not check.
        m_profileA = GeneratedProfile(key, seed, SStoreFaults::None());
        const std::vector<SUploadedBank> banks = UploadFromGenerated(key, seed);
        if (banks.empty())
            return false;
        const auto programs = std::find_if(banks.begin(), banks.end(), [](const SUploadedBank& b) { return !b.sounds; });
        m_bank = programs == banks.end() ? banks.front() : *programs;
        for (const auto& [place, file] : WhatPlacesPlay(*m_device))
            if (place.rfind(m_bank.partitionName + "/" + std::to_string(m_bank.bank) + "/", 0) == 0)
                m_locations.push_back({m_bank.partition, BankAndLocation(place).first, BankAndLocation(place).second});
        m_whole = FolderFiles(m_bank.folder);
        return true;
    }

    // Draws the case's seeds for the feature until A holds a file the user moves, and holds
    // the case's own precondition; false where no seed within the bound does.
    bool DrawFor(const std::string& feature, const std::string& precondition,
                 const std::function<bool(uint32_t seed)>& holds)
    {
        const std::optional<uint32_t> seed =
            Tally().Draw(std::get<0>(GetParam()), feature, kSeed, precondition,
                         [&](uint32_t drawn) { return ChooseBank(drawn) && !HasFatalFailure() && holds(drawn); });
        if (seed)
            m_seed = *seed;
        return seed.has_value();
    }

    // One case of the feature checked, with what the end check of its runs found.
    void Counted(const std::string& feature, const std::vector<std::string>& endFindings)
    {
        Tally().Checked(std::get<0>(GetParam()), feature, endFindings);
    }

    // Starts the run and pumps it to its end, stopped or not: the result it ended with (-1
    // where the cable was pulled before it ended; 100 + the result where it was refused at
    // once), with the requests it sent.
    int Run(const std::function<ICommand::EResult()>& start, std::vector<Request>* requests = nullptr)
    {
        m_window.Take();
        const ICommand::EResult started = start();
        if (started != ICommand::RESULT_SUCCESS)
            return 100 + started;
        int ended = -1;
        bool rescanned = false;
        bool disconnected = false;
        EXPECT_TRUE(PumpUntil([&] {
            PollErasesNow();
            if (requests)
                TakeRequests(*m_device, *requests);
            for (const std::string& line : m_window.Take()) {
                // The run's own end; a re-read of what it changed may follow.
                if (line.rfind("BusyEnd ", 0) == 0 && ended == -1)
                    ended = std::stoi(line.substr(8));
                disconnected = disconnected || line == "Disconnected";
            }
            // Unplugged, the session ends. The bus is rescanned at once, as the tests always
            // do, rather than when the rescan's timer would fire.
            if (!m_device->IsPlugged()) {
                if (!rescanned)
                    Rescan();
                rescanned = true;
                return disconnected;
            }
            return ended != -1 && Commands().IsReady();
        })) << "the run did not end" << Story();
        PumpPending();
        return ended;
    }

    ICommand::EResult Download()
    {
        CLocalFileCollection files;
        files.AddPath(m_bank.folder, CLocalFileCollection::ADD_FOLDER);
        return Commands().Download(Orsk::FileManager::SDownloadTarget(SFileLocation{m_bank.partition, m_bank.bank, -1}),
                                   files, ICommand::REPLACE_ASK);
    }

    ICommand::EResult Upload(const wxString& folder)
    {
        EXPECT_TRUE(Orsk::FileSystem::MakeDir(folder));
        return Commands().Upload(m_locations, ICommand::BANK_FOLDER_NONE, folder);
    }

    // Connects the instrument anew, in its first state, every question answered Yes.
    void ConnectAnew(const Sim::SInstrumentProfile& profile)
    {
        Switch(profile);
        m_window.Take();
        m_window.m_errors.clear();
        m_window.m_statusHistory.clear();
        AnswerYes();
    }

    bool Replug()
    {
        m_bus->Replug(*m_device);
        Rescan();
        return m_window.Await("SessionReady 0") &&
               PumpUntil([&] { return m_manager->GetState() == Orsk::ProtocolManager::CManager::STATE_IDLE; });
    }

    // The boxes the run showed: the failure the session reports, every error the features
    // and checks show on their own, and the notice of a cancel that cost the instrument files.
    // In the instrument's own 8-bit names, as FilesOf gives them.
    std::vector<std::string> Boxes(size_t shown) const
    {
        const auto latin1 = [](const wxString& title, const wxString& text) {
            const wxCharBuffer bytes = (title + ": " + text).To8BitData();
            return std::string(bytes.data(), bytes.length());
        };
        std::vector<std::string> boxes;
        for (const auto& [text, title] : m_window.m_errors)
            boxes.push_back(latin1(title, text));
        for (size_t i = shown; i < m_prompt.GetMessages().size(); ++i)
            if (m_prompt.GetMessages()[i].icon == Orsk::Prompt::ICON_ERROR ||
                m_prompt.GetMessages()[i].text.StartsWith("Download cancelled."))
                boxes.push_back(latin1(m_prompt.GetMessages()[i].caption, m_prompt.GetMessages()[i].text));
        return boxes;
    }

    std::string Story() const
    {
        std::string story;
        for (const wxString& text : m_window.m_statusHistory)
            story += "\n  status: " + text.utf8_string();
        for (const std::string& box : m_boxes)
            story += "\n  box " + box;
        for (const auto& [text, title] : m_window.m_errors)
            story += "\n  error " + title.utf8_string() + ": " + text.utf8_string();
        return story;
    }

    // The bank chosen and its download run whole into B once, its requests recorded, on the
    // first seed drawn for the feature whose requests meet the precondition; false when none
    // within the bound does, or the case failed on the way. namesake: B holds a file of a
    // name the bank sends, at its place.
    bool SendBankWhole(const std::string& feature, std::vector<Request>& requests,
                       const std::string& precondition = kMovable,
                       const std::function<bool(const std::vector<SRequestStep>&)>& holds = nullptr,
                       bool namesake = false)
    {
        const bool drawn = DrawFor(feature, precondition, [&](uint32_t seed) {
            DownloadWhole(seed, requests, namesake);
            return !HasFatalFailure() && (!holds || holds(StepsOf(requests)));
        });
        if (drawn)
            m_wholeFindings = CSweepTally::EndFindings(m_window.m_told);
        return drawn && !HasFatalFailure();
    }

    // Gives B a file of a name the bank sends, at the place of the bank's file: B's own file
    // there, renamed as a user may on the instrument. Generated names rarely meet across two
    // instruments of most models. Nothing where B holds no file at a place of the bank's.
    void GiveBANamesake()
    {
        const auto partitionOf = [&](Sim::SInstrumentProfile& profile) {
            return std::find_if(profile.partitions.begin(), profile.partitions.end(),
                                [&](const Sim::SPartitionProfile& p) { return p.name == m_bank.partitionName; });
        };
        const auto onA = partitionOf(m_profileA);
        const auto onB = partitionOf(m_profileB);
        if (onA == m_profileA.partitions.end() || onB == m_profileB.partitions.end())
            return;
        for (const Sim::SPlacedFile& sent : onA->content) {
            if (sent.key.bank != m_bank.bank)
                continue;
            const auto named = [&](const Sim::SPlacedFile& held) { return held.file.name == sent.file.name; };
            if (std::any_of(onB->content.begin(), onB->content.end(), named))
                return;
            const auto there = std::find_if(onB->content.begin(), onB->content.end(),
                                             [&](const Sim::SPlacedFile& held) { return held.key == sent.key; });
            if (there != onB->content.end()) {
                there->file.name = sent.file.name;
                return;
            }
        }
    }

    // The download whole into B of the seed: what B held, what it holds after, and the
    // requests. namesake: B holds a file of a name the bank sends.
    void DownloadWhole(uint32_t seed, std::vector<Request>& requests, bool namesake = false)
    {
        requests.clear();
        m_profileB = GeneratedProfile(std::get<0>(GetParam()), seed + 100, SStoreFaults::None());
        if (namesake)
            GiveBANamesake();
        ConnectAnew(m_profileB);
        m_before = CBundleUpload::FilesOf(*m_device, true);
        m_device->Access([](Sim::CVirtualInstrument& instrument) {
            instrument.EnableLog();
            instrument.ClearLog();
        });
        const int ended = Run([this] { return Download(); }, &requests);
        if (ended != 0) {
            // B has no room for the bank beside its own files: the case moves it into an
            // empty B.
            m_profileB = Sim::GetModelProfile(std::get<0>(GetParam()));
            ConnectAnew(m_profileB);
            m_before = CBundleUpload::FilesOf(*m_device, true);
            requests.clear();
            m_device->Access([](Sim::CVirtualInstrument& instrument) {
                instrument.EnableLog();
                instrument.ClearLog();
            });
            ASSERT_EQ(Run([this] { return Download(); }, &requests), 0) << Story();
        }
        m_after = CBundleUpload::FilesOf(*m_device, true);
    }

    // The download stopped at the step, then run again once B is back; counted among the
    // feature's steps.
    void DownloadStoppedAt(const std::string& feature, const SRequestStep& step, EStop stop);

    // A file of B that the stopped run deleted for its replacement may have left empty a
    // place outside the bank that a whole run writes the replacement to: its name free, the
    // replacement belongs in the bank, which may be full without that place. Such a run is
    // refused before it sends anything, and says why. Whether the next run was such.
    bool RefusedForALostPlace(int next, const std::multiset<std::string>& stopped,
                              const std::multiset<std::string>& again)
    {
        if (next == 0 || next == 100 + ICommand::RESULT_UP_TO_DATE || Beyond(m_before, stopped).empty())
            return false;
        EXPECT_TRUE(again == stopped) << "the refused run changed B:\n" << ListDifferences(stopped, again) << Story();
        EXPECT_EQ(m_window.m_errors.size(), 1u) << "the refused run does not say why" << Story();
        return true;
    }

    void UploadStoppedAt(const std::string& feature, const SRequestStep& step, EStop stop, size_t index);

    // Every step of the case's slice, stopped in turn by the kinds of stop in turn.
    template <typename StopAt>
    void EachStep(const std::vector<Request>& requests, StopAt stopAt)
    {
        const size_t slice = std::get<1>(GetParam());
        const std::vector<SRequestStep> steps = StepsOf(requests);
        ASSERT_FALSE(steps.empty());
        for (size_t i = slice; i < steps.size(); i += kSlices) {
            SCOPED_TRACE(std::string(kStopNames[(i / kSlices) % STOP_KINDS]) + " " + Describe(steps[i]));
            stopAt(steps[i], static_cast<EStop>((i / kSlices) % STOP_KINDS), i);
            if (HasFatalFailure())
                return;
        }
    }

    // Arms the stop on the connected instrument and runs start to its end: the result.
    int StoppedRun(const SRequestStep& step, EStop stop, const std::function<ICommand::EResult()>& start)
    {
        const auto cancel = std::make_shared<std::atomic<bool>>(false);
        m_device->Access([&](Sim::CVirtualInstrument& instrument) { ArmStop(instrument, step, stop, cancel); });
        m_window.m_onProgress = [&] {
            if (*cancel)
                m_window.m_progressAnswer = Orsk::Progress::PROGRESS_CANCEL;
        };
        const int ended = Run(start);
        m_cancelled = *cancel;
        m_window.m_onProgress = nullptr;
        m_window.m_progressAnswer = Orsk::Progress::PROGRESS_CONTINUE;
        if (m_device->IsPlugged())
            m_device->Access([](Sim::CVirtualInstrument& instrument) { instrument.FileServer()->ForgetStatuses(); });
        return ended;
    }

    Sim::SInstrumentProfile m_profileA;
    Sim::SInstrumentProfile m_profileB;
    SUploadedBank m_bank;
    std::vector<SFileLocation> m_locations;
    // The bank's files as a whole upload writes them.
    std::map<std::string, std::string> m_whole;
    // B's whole files before and after the whole download.
    std::multiset<std::string> m_before;
    std::multiset<std::string> m_after;
    // The user cancelled the last stopped run.
    bool m_cancelled = false;
    // The seed the case drew, and what the end check of its whole download found.
    uint32_t m_seed = 0;
    std::vector<std::string> m_wholeFindings;
};

void TransferSteps::DownloadStoppedAt(const std::string& feature, const SRequestStep& step, EStop stop)
{
    ConnectAnew(m_profileB);
    const size_t shown = m_prompt.GetMessages().size();
    StoppedRun(step, stop, [this] { return Download(); });
    const bool unplugged = !m_device->IsPlugged();
    if (stop == STOP_UNPLUG) {
        EXPECT_TRUE(unplugged) << "the run never sent the request" << Story();
    }

    const std::vector<std::string> boxes = Boxes(shown);
    EXPECT_LE(boxes.size(), 1u) << testing::PrintToString(boxes) << Story();
    const std::string box = boxes.empty() ? std::string() : boxes.front();
    const std::multiset<std::string> held = CBundleUpload::FilesOf(*m_device, true);
    // The window takes a run that shows no box and was not cancelled for done.
    if (boxes.empty() && !m_cancelled && !unplugged) {
        EXPECT_TRUE(held == m_after) << "the run ended as done without the whole bank:\n"
                                     << ListDifferences(m_after, held) << Story();
    } else {
        for (const std::string& file : Beyond(m_before, held))
            EXPECT_NE(box.find(file.substr(0, file.rfind(" ("))), std::string::npos)
                << file << " is gone, and the box does not say so" << Story();
    }
    // What B holds is what it held, and whole files of the bank beside them.
    const std::multiset<std::string> strays = Beyond(Beyond(held, m_before), Beyond(m_after, m_before));
    EXPECT_TRUE(strays.empty()) << "B holds what no run brings it: " << testing::PrintToString(strays) << Story();

    if (unplugged) {
        ASSERT_TRUE(Replug()) << Story();
    }
    m_window.m_errors.clear();
    m_window.m_statusHistory.clear();
    // Done, or nothing left to send.
    const size_t toldBefore = m_window.m_told.size();
    const int next = Run([this] { return Download(); });
    EXPECT_TRUE(CBundleUpload::FilesOf(*m_device, false).empty()) << "an unfinished file stays on B" << Story();
    const std::multiset<std::string> again = CBundleUpload::FilesOf(*m_device, true);
    // The end check of the next run, which nothing stopped.
    Counted(feature + ", steps", CSweepTally::EndFindings(m_window.m_told, toldBefore));
    if (RefusedForALostPlace(next, held, again)) {
        // Counted apart, so the line shows how often.
        Counted(feature + ", steps whose next run was refused for a lost place", {});
        return;
    }
    EXPECT_TRUE(next == 0 || next == 100 + ICommand::RESULT_UP_TO_DATE) << next << ": the next run did not move the bank"
                                                                        << Story();
    EXPECT_TRUE(again == m_after) << "after the next run B differs from a whole run's:\n"
                                  << ListDifferences(m_after, again) << Story();
}

void TransferSteps::UploadStoppedAt(const std::string& feature, const SRequestStep& step, EStop stop, size_t index)
{
    ConnectAnew(m_profileA);
    const SInstrumentSnapshot before = Snapshot(*m_device);
    const wxString folder = m_scratch.Path("stopped-" + std::to_string(index));
    const size_t shown = m_prompt.GetMessages().size();
    StoppedRun(step, stop, [&] { return Upload(folder); });
    const bool unplugged = !m_device->IsPlugged();
    if (stop == STOP_UNPLUG) {
        EXPECT_TRUE(unplugged) << "the run never sent the request" << Story();
    }

    EXPECT_LE(Boxes(shown).size(), 1u) << testing::PrintToString(Boxes(shown)) << Story();
    EXPECT_SAME_INSTRUMENT(before, Snapshot(*m_device));
    const std::map<std::string, std::string> written = FolderFiles(folder);
    if (Boxes(shown).empty() && !m_cancelled && !unplugged) {
        EXPECT_EQ(written.size(), m_whole.size()) << "the run ended as done without every file" << Story();
    }
    // Only whole files in the folder, each as a whole run writes it.
    for (const auto& [name, bytes] : written) {
        const auto whole = m_whole.find(name);
        EXPECT_TRUE(whole != m_whole.end() && whole->second == bytes)
            << name << " (" << bytes.size() << " bytes) is not a file of the bank as a whole run writes it"
            << Story();
    }

    if (unplugged) {
        ASSERT_TRUE(Replug()) << Story();
    }
    const wxString again = m_scratch.Path("again-" + std::to_string(index));
    const size_t toldBefore = m_window.m_told.size();
    EXPECT_EQ(Run([&] { return Upload(again); }), 0) << "the next run did not move the bank" << Story();
    EXPECT_TRUE(FolderFiles(again) == m_whole) << "the next run's folder differs from a whole run's" << Story();
    Counted(feature + ", steps", CSweepTally::EndFindings(m_window.m_told, toldBefore));
}

// Cases that take every step of the run once a model, in its first slice.
class TransferStepsOnce : public TransferSteps {};
// Cases that one model shows.
class TransferStepsOneModel : public TransferSteps {};

constexpr const char* kReplacesAFile = "a bank that replaces a file of B, with a request after the delete";

// The first step of the request's kind.
std::vector<SRequestStep>::const_iterator FirstOf(const std::vector<SRequestStep>& steps, int32_t code)
{
    return std::find_if(steps.begin(), steps.end(),
                        [code](const SRequestStep& step) { return step.request == Request{kTransferSlot, code}; });
}

// The download deletes a file of B for the bank's, and sends a request after that.
bool ReplacesAFile(const std::vector<SRequestStep>& steps)
{
    const auto deleted = FirstOf(steps, Tavik::Protocol::FileTransfer::CODE_REQ_FILE_DELETE);
    return deleted != steps.end() && deleted + 1 != steps.end();
}

// A download stopped at any request (a pulled cable, a Cancel, a refusal) ends with at most
// one box naming what the instrument lost, and the next run puts the bank back whole, or,
// where the stop cost B a place the bank needs, is refused before it sends anything.
TEST_P(TransferSteps, ADownloadStoppedAtAnyRequestNamesWhatTheInstrumentLostAndNeverEndsAsDoneWithLess)
{
    const std::string feature = "download stopped";
    std::vector<Request> requests;
    if (!SendBankWhole(feature, requests))
        return;
    SCOPED_TRACE("seed " + std::to_string(m_seed));
    EachStep(requests,
             [&](const SRequestStep& step, EStop stop, size_t) { DownloadStoppedAt(feature, step, stop); });
    Counted(feature, m_wholeFindings);
}

// B's own file of a name the bank sends is deleted before the bank's file is written: a
// cancel between the two, or the instrument refusing the request after the delete, names it
// in the one box the run ends with.
TEST_P(TransferStepsOnce, AStopAfterTheInstrumentDeletedAFileForItsReplacementNamesIt)
{
    // Where names repeat in the bank's partition, B's namesake stays beside the bank's file:
    // nothing is deleted for it, and B keeps every file it held.
    ASSERT_TRUE(ChooseBank(kSeed));
    if (!m_bank.uniqueNames) {
        const std::string kept = "a namesake kept beside";
        std::vector<Request> requests;
        if (!SendBankWhole(kept, requests, "a bank of a partition where names repeat",
                           [&](const std::vector<SRequestStep>&) { return !m_bank.uniqueNames; }, true))
            return;
        SCOPED_TRACE("seed " + std::to_string(m_seed));
        EXPECT_TRUE(Beyond(m_before, m_after).empty())
            << "B lost what it held:\n" << ListDifferences(m_before, m_after) << Story();
        Counted(kept, m_wholeFindings);
        return;
    }
    const std::string feature = "stopped after a delete";
    std::vector<Request> requests;
    if (!SendBankWhole(feature, requests, kReplacesAFile,
                       [](const std::vector<SRequestStep>& steps) { return ReplacesAFile(steps); }, true))
        return;
    SCOPED_TRACE("seed " + std::to_string(m_seed));
    const std::vector<SRequestStep> steps = StepsOf(requests);
    const auto deleted = FirstOf(steps, Tavik::Protocol::FileTransfer::CODE_REQ_FILE_DELETE);

    // The refusal meets the request after the delete; the cancel comes once the delete is
    // answered.
    const std::vector<std::pair<SRequestStep, EStop>> stops = {{*(deleted + 1), STOP_REFUSAL},
                                                               {*deleted, STOP_CANCEL}};
    for (const auto& [step, stop] : stops) {
        SCOPED_TRACE(std::string(kStopNames[stop]) + " " + Describe(step));
        ConnectAnew(m_profileB);
        const size_t shown = m_prompt.GetMessages().size();
        StoppedRun(step, stop, [this] { return Download(); });
        const std::multiset<std::string> lost = Beyond(m_before, CBundleUpload::FilesOf(*m_device, true));
        ASSERT_FALSE(lost.empty()) << "the run stopped before the delete" << Story();
        const std::vector<std::string> boxes = Boxes(shown);
        ASSERT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes) << Story();
        for (const std::string& file : lost)
            EXPECT_NE(boxes.front().find(file.substr(0, file.rfind(" ("))), std::string::npos)
                << file << " is gone, and the box does not say so:\n"
                << boxes.front();
    }
    Counted(feature, m_wholeFindings);
}

// A cable pulled once B's own file of a sent name is deleted, or while a file is written,
// ends the run with one box, in the user's words, that names what B lost; nothing else is
// tried on the port that has gone.
TEST_P(TransferStepsOneModel, ACablePulledDuringADownloadEndsWithOneBoxNamingWhatTheInstrumentLost)
{
    const std::string feature = "cable pulled";
    std::vector<Request> requests;
    if (!SendBankWhole(feature, requests, kReplacesAFile,
                       [](const std::vector<SRequestStep>& steps) { return ReplacesAFile(steps); }, true))
        return;
    SCOPED_TRACE("seed " + std::to_string(m_seed));
    const std::vector<SRequestStep> steps = StepsOf(requests);
    const auto deleted = FirstOf(steps, Tavik::Protocol::FileTransfer::CODE_REQ_FILE_DELETE);
    const auto written = FirstOf(steps, Tavik::Protocol::FileTransfer::CODE_REQ_FILE_WRITE);
    ASSERT_TRUE(written != steps.end()) << "the download writes nothing";

    for (const SRequestStep& step : {*(deleted + 1), *written}) {
        SCOPED_TRACE(std::string(kStopNames[STOP_UNPLUG]) + " " + Describe(step));
        ConnectAnew(m_profileB);
        const size_t shown = m_prompt.GetMessages().size();
        StoppedRun(step, STOP_UNPLUG, [this] { return Download(); });
        ASSERT_FALSE(m_device->IsPlugged()) << "the run never sent the request" << Story();
        const std::multiset<std::string> lost = Beyond(m_before, CBundleUpload::FilesOf(*m_device, true));
        ASSERT_FALSE(lost.empty()) << "the run stopped before the delete" << Story();
        const std::vector<std::string> boxes = Boxes(shown);
        ASSERT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes) << Story();
        EXPECT_NE(boxes.front().find("disconnected"), std::string::npos) << boxes.front();
        EXPECT_EQ(boxes.front().find("USB"), std::string::npos) << boxes.front();
        for (const std::string& file : lost)
            EXPECT_NE(boxes.front().find(file.substr(0, file.rfind(" ("))), std::string::npos)
                << file << " is gone, and the box does not say so:\n"
                << boxes.front();
        ASSERT_TRUE(Replug()) << Story();
    }
    Counted(feature, m_wholeFindings);
}

// The instrument refuses to describe the first file the download wrote whole. Where names
// repeat and the instrument reports no checksum, that file cannot be told from the bank's
// own: the next run asks, and Yes (as the user who wants the bank whole answers) replaces
// it in its place, rather than sending it again beside itself, so that the bank's later
// files still find room. Where names are unique, a same-named file in another bank may have
// been deleted for its replacement before the stop; the next run finds the bank full.
TEST_P(TransferStepsOnce, TheRunAfterOneRefusedOnceAFileWasWholeMovesTheRestOfTheBank)
{
    const std::string feature = "refused once a file was whole";
    // The instrument reports on the first file once it is written whole.
    const SRequestStep described{{kTransferSlot, Tavik::Protocol::FileTransfer::CODE_QRY_FILE_INFO}, 1};
    std::vector<Request> requests;
    if (!SendBankWhole(feature, requests, "a download that asks about a file it wrote",
                       [&](const std::vector<SRequestStep>& steps) {
                           return std::any_of(steps.begin(), steps.end(), [&](const SRequestStep& step) {
                               return step.request == described.request && step.nth == described.nth;
                           });
                       }))
        return;
    SCOPED_TRACE("seed " + std::to_string(m_seed));
    SCOPED_TRACE(std::string(kStopNames[STOP_REFUSAL]) + " " + Describe(described));
    DownloadStoppedAt(feature, described, STOP_REFUSAL);
    Counted(feature, m_wholeFindings);
}

TEST_P(TransferSteps, AnUploadStoppedAtAnyRequestLeavesTheInstrumentAndOnlyWholeFilesAndNeverEndsAsDoneWithLess)
{
    const std::string feature = "upload stopped";
    ASSERT_TRUE(DrawFor(feature, kMovable, [](uint32_t) { return true; }));
    SCOPED_TRACE("seed " + std::to_string(m_seed));
    ConnectAnew(m_profileA);
    std::vector<Request> requests;
    m_device->Access([](Sim::CVirtualInstrument& instrument) {
        instrument.EnableLog();
        instrument.ClearLog();
    });
    ASSERT_EQ(Run([this] { return Upload(m_scratch.Path("whole")); }, &requests), 0) << Story();
    const std::vector<std::string> wholeFindings = CSweepTally::EndFindings(m_window.m_told);
    EachStep(requests, [&](const SRequestStep& step, EStop stop, size_t index) {
        UploadStoppedAt(feature, step, stop, index);
    });
    Counted(feature, wholeFindings);
}

const auto kSliceName = [](const testing::TestParamInfo<std::tuple<std::string, size_t>>& info) {
    return ModelTestName(std::get<0>(info.param), "Slice" + std::to_string(std::get<1>(info.param)));
};

INSTANTIATE_TEST_SUITE_P(EveryModel, TransferSteps,
                         testing::Combine(testing::ValuesIn(ModelKeys()), testing::Range<size_t>(0, kSlices)),
                         kSliceName);
INSTANTIATE_TEST_SUITE_P(EveryModel, TransferStepsOnce,
                         testing::Combine(testing::ValuesIn(ModelKeys()), testing::Values(size_t{0})), kSliceName);
INSTANTIATE_TEST_SUITE_P(OneModel, TransferStepsOneModel,
                         testing::Values(std::make_tuple(std::string("brallo4"), size_t{0})), kSliceName);

} // namespace Sorvel::Test::TransferSteps
