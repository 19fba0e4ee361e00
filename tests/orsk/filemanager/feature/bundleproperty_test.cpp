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
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/feature/bundledialog/fit/bankfitcheck.h"
#include "orsk/filemanager/feature/bundle/bundle.h"
#include "orsk/protocolmanager/featurehandler/featurehandler.h"
#include "orsk/filemanager/downloadtarget.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocolmanager/manager.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/filemanager/util/soundtransfer/restore.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "sim/fileserver.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualinstrument.h"
#include "sim/virtualusbbackend.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"
#include "tests/orsk/filemanager/feature/backupsession.h"
#include "tests/support/eventpump.h"
#include "tests/support/instrumentsnapshot.h"
#include "tests/support/storegenerator.h"

using namespace Sorvel::Test;
using Orsk::FileManager::Feature::CBundle;
using Orsk::FileManager::Feature::IBundleWizard;
using Orsk::Protocol::FileTransfer::SFileLocation;

namespace {

// From this file-transfer version on the instrument reports every file's CRC.
constexpr int32_t kFirstVersionWithCrcs = 10;

// What the user answers to the questions about a file of the bundle that the instrument
// holds in another form.
enum EAnswers { ANSWER_YES, ANSWER_NO, ANSWER_CANCEL };

struct SCase {
    const char* name;
    bool replace;
    EAnswers answers;
};

// Every answer in either mode; each case runs on a seed of its own, so that every model
// meets as many instruments.
constexpr SCase kCases[] = {
    {"AddYes", false, ANSWER_YES},
    {"AddCancel", false, ANSWER_CANCEL},
    {"ReplaceYes", true, ANSWER_YES},
    {"ReplaceNo", true, ANSWER_NO},
};

// The instrument file's description without its CRC: which file it is, whatever it holds.
std::string Identity(const std::string& described)
{
    return described.substr(0, described.rfind(" crc "));
}

std::string PartitionOf(const std::string& place)
{
    return place.substr(0, place.find('/'));
}

int BankOf(const std::string& place)
{
    const size_t first = place.find('/');
    return std::stoi(place.substr(first + 1, place.find('/', first + 1) - first - 1));
}

using Places = std::map<std::string, SPlayedFile>;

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

// Every whole file of the instrument as "name (partition)".
std::multiset<std::string> WholeFiles(Sim::CVirtualUSBDevice& device)
{
    std::multiset<std::string> files;
    device.Access([&](Sim::CVirtualInstrument& instrument) {
        const Sim::CInstrumentContent& content = instrument.Content();
        for (int32_t partition = 0; partition < content.PartitionCount(); ++partition)
            for (const auto& [key, file] : content.Files(partition))
                if (file.IsComplete())
                    files.insert(file.name + " (" + content.Layout(partition).name + ")");
    });
    return files;
}


class BundleProperty : public testing::TestWithParam<std::tuple<std::string, size_t>>, public CBackupSession {
protected:
    void SetUp() override { Orsk::Product::AllowGenericProduct(std::get<0>(GetParam()) == "generic"); }
    void TearDown() override { Orsk::Product::AllowGenericProduct(false); }

    // The connected model's partition that bundles are made of, as the window offers them:
    // one whose files keep lists of what they play; -1 when it has none.
    int BundlePartition()
    {
        for (int index = 0; index < Commands().GetPartitionCount(); ++index) {
            const Orsk::FileManager::CPartition* live = Commands().GetPartition(index);
            if (live && live->GetInfo().HasFlag(Orsk::Protocol::FileTransfer::SPartitionInfo::FLAG_DEPENDENCIES) &&
                Orsk::Product::GetProduct()->GetPartition(live->GetName()).HasBundle())
                return index;
        }
        return -1;
    }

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

    std::string Drop(const wxString& path, int partition, int bank, bool replace)
    {
        StartDrop(path, partition, bank, replace);
        EXPECT_TRUE(PumpUntil([&] { return Bundle().GetState() == CBundle::STATE_IDLE && Commands().IsReady(); },
                              60000));
        return m_window.m_status[Orsk::ProtocolManager::ICallback::kActivityField].utf8_string();
    }

    void StartDrop(const wxString& path, int partition, int bank, bool replace)
    {
        // As the user does in the wizard: the first bank from the one dropped on that has room
        // for the bundle is chosen, with the sounds the wizard lists for removal where a sound
        // partition is short; without room anywhere the user can only cancel.
        const int banks = static_cast<int>(Commands().GetPartition(partition)->GetInfo().RealBankCount());
        m_bundleWizard.m_script = [=, this](const IBundleWizard::SRequest& request) {
            using Orsk::FileManager::Feature::BundleDialog::CBankFitCheck;
            const CBankFitCheck check(CBankFitCheck::SetupOf(request));
            check.PrepareSuggestions();
            IBundleWizard::SAnswer answer;
            answer.replace = replace;
            for (int i = 0; i < banks && answer.result != IBundleWizard::WIZARD_DOWNLOAD; ++i) {
                wxString error;
                if (check.Check((bank + i) % banks, replace, error).Ok()) {
                    answer.result = IBundleWizard::WIZARD_DOWNLOAD;
                    answer.bank = (bank + i) % banks;
                }
            }
            m_fits = answer.result == IBundleWizard::WIZARD_DOWNLOAD;
            m_chosenBank = answer.bank;
            m_removed.clear();
            for (const auto& suggested : request.restore->GetSuggestedFiles().GetSuggested())
                m_removed.insert(suggested.location);
            return answer;
        };
        Orsk::FileManager::CLocalFileCollection files;
        files.Add(Orsk::FileManager::CLocalFile::Create(path));
        const Orsk::FileManager::SDownloadTarget target(SFileLocation{partition, bank, -1});
        EXPECT_EQ(Commands().DownloadFiles(target, files, Orsk::FileManager::ICommand::REPLACE_ASK),
                  Orsk::FileManager::ICommand::RESULT_SUCCESS);
    }

    // A bundle of one to three programs at random of a generated instrument of the model and
    // seed, uploaded through the session; false when the model makes no bundles or has no
    // program to bundle.
    bool MakeBundle(const std::string& key, uint32_t seed, std::mt19937& random)
    {
        Make();
        m_device = Connect(GeneratedProfile(key, seed));
        m_window.Take();
        m_partition = BundlePartition();
        if (m_partition < 0)
            return false;
        m_programs = Commands().GetPartition(m_partition)->GetName().ToStdString();
        const Places onA = WhatPlacesPlay(*m_device);
        const std::vector<std::string> candidates = PickPlaces(onA, m_programs, random);
        if (candidates.empty())
            return false;
        std::vector<SFileLocation> selection;
        for (const std::string& place : candidates) {
            const auto [bank, location] = BankAndLocation(place);
            selection.push_back({m_partition, bank, location});
        }
        Orsk::FileSystem::MakeDir(m_scratch.Path("bundles"));
        m_bundle = m_scratch.Path(
            "bundles/Generated." + Orsk::Product::GetProduct()->GetPartition(m_programs).GetBundleExtension());
        AnswerBoxes(ANSWER_YES);
        EXPECT_EQ(m_manager->GetFeatureHandler().UploadBundle(
                      selection, Orsk::FileManager::CLocalFile::Create(m_bundle), selection.front().bank),
                  CBundle::UPLOAD_STARTED);
        EXPECT_TRUE(
            PumpUntil([&] { return Bundle().GetState() == CBundle::STATE_IDLE && Commands().IsReady(); }, 60000));
        EXPECT_EQ(m_window.m_status[Orsk::ProtocolManager::ICallback::kActivityField].utf8_string(),
                  "Bundle uploaded successfully.");
        EXPECT_TRUE(m_window.m_errors.empty()) << m_window.m_errors.front().first;
        // What the bundle carries: the chosen programs, by name, and every file they play.
        m_bundled.clear();
        m_carried.clear();
        for (const std::string& place : candidates) {
            m_bundled.emplace(onA.at(place).name, onA.at(place).sounds);
            m_carried.insert(onA.at(place).self);
            for (const std::string& sound : onA.at(place).sounds)
                m_carried.insert(sound);
        }
        return !HasFailure();
    }

    // A bundle download stopped as stop says ends with one box at most, which names every
    // file the instrument lost; once the instrument is back, the next run starts at once,
    // puts the bundle in, and leaves no file the cable cut.
    void StopAndRunAgain(const std::string& key, bool replace, uint32_t seed, const SBundleStop& stop);

    // What the run said, in order: its status texts and the boxes it showed.
    std::string Story() const
    {
        std::string story;
        for (const wxString& text : m_window.m_statusHistory)
            story += "\n  status: " + text.utf8_string();
        for (const Orsk::Prompt::SMessage& message : m_prompt.GetMessages())
            story += "\n  box " + message.caption.utf8_string() + ": " + message.text.utf8_string();
        for (const auto& [text, title] : m_window.m_errors)
            story += "\n  error " + title.utf8_string() + ": " + text.utf8_string();
        return story;
    }

    // The bundle MakeBundle made: its file, the partition of its programs, the programs by
    // name with what they play, and every file it carries.
    wxString m_bundle;
    int m_partition = -1;
    std::string m_programs;
    std::multimap<std::string, std::vector<std::string>> m_bundled;
    std::set<std::string> m_carried;
    size_t m_questions = 0;
    bool m_fits = true;
    int m_chosenBank = -1;
    // The sounds the wizard listed for removal, which the user accepted with the bank.
    std::set<SFileLocation> m_removed;
    // The receiving instrument reports its files' checksums.
    bool m_checksums = true;
};

TEST_P(BundleProperty, EveryProgramPlaysWhatItPlayedOrWhatTheUserChoseAndASecondRunSendsNothing)
{
    const auto& [key, index] = GetParam();
    const SCase& c = kCases[index % std::size(kCases)];
    const auto seed = static_cast<uint32_t>(1 + index);
    SCOPED_TRACE(c.name);
    std::mt19937 random(seed);

    // A: a few of its programs make the bundle.
    if (!MakeBundle(key, seed, random))
        GTEST_SKIP() << "the model makes no bundles, or A has no program";
    const int partition = m_partition;
    const std::string& programs = m_programs;
    const wxString& bundle = m_bundle;
    const auto& bundled = m_bundled;
    const std::set<std::string>& carried = m_carried;

    // B: another instrument of the model, with content of its own.
    const Sim::SInstrumentProfile profileB = GeneratedProfile(key, seed + 1000);
    m_checksums = profileB.FileTransferVersion() >= kFirstVersionWithCrcs;
    Switch(profileB);
    // The wizard's check of room learns a sound's partition from the library, as in the
    // program.
    Orsk::SoundLibrary::CSoundLibrary::GetInstance()->SetManager(&m_manager->GetLibraryLink());
    m_window.m_errors.clear();
    const Places before = WhatPlacesPlay(*m_device);
    const SInstrumentSnapshot beforeSnapshot = Snapshot(*m_device);
    std::set<std::string> heldBefore;
    for (const auto& [place, file] : before)
        heldBefore.insert(file.self);
    const int banks = static_cast<int>(Commands().GetPartition(partition)->GetInfo().RealBankCount());
    const int bank = static_cast<int>(random() % std::max(banks, 1));
    m_questions = 0;
    AnswerBoxes(c.answers);
    const std::string status = Drop(bundle, partition, bank, c.replace);
    const Places after = WhatPlacesPlay(*m_device);

    if (!m_fits || (c.answers == ANSWER_CANCEL && m_questions > 0)) {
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
    std::set<std::string> removedPlaces;
    std::set<std::string> removed;
    for (const SFileLocation& location : m_removed) {
        const std::string place = Commands().GetPartition(location.partition)->GetName().ToStdString() + "/" +
                                  std::to_string(location.bank) + "/" + std::to_string(location.location);
        removedPlaces.insert(place);
        if (before.count(place))
            removed.insert(before.at(place).self);
    }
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
        if (bundled.count(file.name) && now->second.self != file.self)
            continue;  // the bundle's program of that name, which the user let in its place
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
    const std::string again = Drop(bundle, partition, m_chosenBank, false);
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

void BundleProperty::StopAndRunAgain(const std::string& key, bool replace, uint32_t seed, const SBundleStop& stop)
{
    SCOPED_TRACE(std::string(replace ? "replace, " : "add, ") + stop.what);
    std::mt19937 random(seed);
    if (!MakeBundle(key, seed, random))
        GTEST_SKIP() << "the model makes no bundles, or A has no program";

    Switch(GeneratedProfile(key, seed + 1000));
    Orsk::SoundLibrary::CSoundLibrary::GetInstance()->SetManager(&m_manager->GetLibraryLink());
    m_window.m_errors.clear();
    const std::multiset<std::string> before = WholeFiles(*m_device);
    const int banks = static_cast<int>(Commands().GetPartition(m_partition)->GetInfo().RealBankCount());
    const int bank = static_cast<int>(random() % std::max(banks, 1));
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
    const size_t shown = m_prompt.GetMessages().size();
    StartDrop(m_bundle, m_partition, bank, replace);
    ASSERT_TRUE(PumpUntil(
        [&] {
            if (*cut && !unplugged) {
                unplugged = true;
                m_bus->Unplug(*m_device);
                Rescan();
            }
            unplugged = unplugged || !m_device->IsPlugged();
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
    if (!m_fits)
        GTEST_SKIP() << "no bank has room for the bundle";

    // The box: the failure, or the notice of a cancel.
    EXPECT_LE(m_window.m_errors.size(), 1u) << Story();
    std::string box;
    // In the instrument's own letters, as the names below are.
    const auto latin1 = [](const wxString& text) {
        const wxCharBuffer bytes = text.To8BitData();
        return std::string(bytes.data(), bytes.length());
    };
    for (const auto& [text, title] : m_window.m_errors) {
        EXPECT_FALSE(text.empty()) << title << ": a box with no text";
        box += latin1(text);
    }
    for (size_t i = shown; i < m_prompt.GetMessages().size(); ++i)
        if (m_prompt.GetMessages()[i].text.StartsWith("Bundle download cancelled."))
            box += latin1(m_prompt.GetMessages()[i].text);
    // A run that the stop did not reach ends as it would have: what the user chose to
    // replace is gone.
    const std::string ended = m_window.m_status[Orsk::ProtocolManager::ICallback::kActivityField].utf8_string();
    const bool completed = !unplugged && (ended == "Bundle downloaded successfully." || ended == "Instrument is up to date.");
    const std::multiset<std::string> after = WholeFiles(*m_device);
    for (const std::string& file : before)
        if (!completed && after.count(file) < before.count(file))
            EXPECT_NE(box.find(file), std::string::npos) << file << " lost without a word" << Story();
    for (const char* words : {"Unable to execute", "Bulk pipe", "status 13"})
        EXPECT_EQ(box.find(words), std::string::npos) << Story();

    if (unplugged) {
        m_bus->Replug(*m_device);
        Rescan();
        ASSERT_TRUE(m_window.Await("SessionReady 0"));
        ASSERT_TRUE(PumpUntil([&] { return m_manager->GetState() == Orsk::ProtocolManager::CManager::STATE_IDLE; }));
        Orsk::SoundLibrary::CSoundLibrary::GetInstance()->SetManager(&m_manager->GetLibraryLink());
    }
    m_window.m_errors.clear();
    m_window.m_statusHistory.clear();
    const std::string again = Drop(m_bundle, m_partition, m_chosenBank, replace);
    if (!m_fits)
        GTEST_SKIP() << "what came in before the stop leaves no bank room for the bundle";
    EXPECT_TRUE(again == "Bundle downloaded successfully." || again == "Instrument is up to date.") << Story();
    for (const auto& [text, title] : m_window.m_errors)
        ADD_FAILURE() << title << ": " << text;
    // The bundle's programs play the bundle's sounds.
    const Places now = WhatPlacesPlay(*m_device);
    for (const auto& [name, sounds] : m_bundled) {
        const bool plays = std::any_of(now.begin(), now.end(), [&](const auto& entry) {
            return PartitionOf(entry.first) == m_programs && entry.second.name == name &&
                   entry.second.sounds == sounds;
        });
        EXPECT_TRUE(plays) << "no program \"" << name << "\" plays what the bundle's played" << Story();
    }
    m_device->Access([&](Sim::CVirtualInstrument& instrument) {
        const Sim::CInstrumentContent& content = instrument.Content();
        for (int32_t partition = 0; partition < content.PartitionCount(); ++partition)
            for (const auto& [where, file] : content.Files(partition))
                EXPECT_TRUE(file.IsComplete()) << file.name << " is left unfinished";
    });
}

// A bundle download in either mode stopped at one of its steps.
TEST_P(BundleProperty, ARunStoppedAtAnyStepNamesWhatIsLostAndTheNextRunPutsTheBundleIn)
{
    const auto& [key, index] = GetParam();
    StopAndRunAgain(key, kCases[index % std::size(kCases)].replace, static_cast<uint32_t>(101 + index),
                    BundleStopFor(key, index));
}

// Each model key and case in a test of its own, so that they run side by side.
INSTANTIATE_TEST_SUITE_P(EveryModel, BundleProperty,
                         testing::Combine(testing::ValuesIn(ModelKeys()), testing::Range<size_t>(0, std::size(kCases))),
                         [](const auto& info) {
                             return ModelTestName(std::get<0>(info.param), kCases[std::get<1>(info.param)].name);
                         });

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

TEST_P(BundleCutProperty, ARunStoppedAtAnyStepNamesWhatIsLostAndTheNextRunPutsTheBundleIn)
{
    const auto& [key, index] = GetParam();
    const SCut& cut = kCuts[index];
    StopAndRunAgain(key, cut.replace, static_cast<uint32_t>(301 + index), cut.stop);
}

INSTANTIATE_TEST_SUITE_P(EveryModel, BundleCutProperty,
                         testing::Combine(testing::ValuesIn(ModelKeys()), testing::Range<size_t>(0, std::size(kCuts))),
                         [](const auto& info) {
                             return ModelTestName(std::get<0>(info.param), kCuts[std::get<1>(info.param)].name);
                         });

} // namespace
