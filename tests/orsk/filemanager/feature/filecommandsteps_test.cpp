// File commands on generated instruments, stopped at each request they send in turn: the
// user's Cancel after the request's answer, the instrument refusing the request, or the cable
// pulled as it goes out. The instrument is listed before the run and after the stop; the one
// box the stopped run ends with names each file the instrument lost and each program that now
// plays another sound or nothing, no more and no less, and nothing says it succeeded. The
// organise sweep (the moves and swaps a drop in organize mode gives) runs on every model key;
// the other commands on the models whose programs play sounds.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include "orsk/filemanager/downloadtarget.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocolmanager/manager.h"
#include "sim/fileserver.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualinstrument.h"
#include "tavik/protocol/filetransfer/filetransferdefs.h"
#include "tests/orsk/filemanager/feature/requeststeps.h"
#include "tests/orsk/filemanager/feature/transfersession.h"
#include "tests/support/eventpump.h"
#include "tests/support/instrumentsnapshot.h"
#include "tests/support/storegenerator.h"
#include "tests/support/sweeptally.h"

namespace Sorvel::Test::FileCommandSteps {

using Orsk::FileManager::CLocalFileCollection;
using Orsk::FileManager::ICommand;
using Orsk::Protocol::FileTransfer::SFileLocation;

enum ECommand { COMMAND_MOVE, COMMAND_SWAP, COMMAND_DELETE, COMMAND_RENAME, COMMAND_DUPLICATE, COMMAND_SEND };
constexpr const char* kCommandNames[] = {"move", "swap", "delete", "rename", "duplicate", "send"};

constexpr uint32_t kSeed = 3;
constexpr const char* kStoppable = "a file the command changes, a sound a program plays where programs play sounds";
constexpr const char* kListedHeading = "The command stopped before its end, and the instrument lost what it held:";
constexpr const char* kRecordedHeading = "by the command's own record, it lost what it held:";

CSweepTally& Tally() { return CSweepTally::Of("file command steps"); }

using Places = std::map<std::string, SPlayedFile>;

// A file as what it is, whatever its name: partition, kind and the checksum of its own bytes.
std::string Identity(const std::string& described)
{
    const size_t open = described.find(" \"");
    const size_t close = described.rfind("\" ");
    if (open == std::string::npos || close == std::string::npos || close <= open)
        return described;
    return described.substr(0, open) + described.substr(close + 1);
}

// What a stop cost the instrument, from its listings before and after.
struct SLosses {
    // The names of the files held before and not after, as often as they went.
    std::multiset<std::string> files;
    // For each program (by name) that plays another sound or nothing, how many of its
    // entries do.
    std::map<std::string, size_t> programs;
    bool Empty() const { return files.empty() && programs.empty(); }
};

SLosses Lost(const Places& before, const Places& after)
{
    SLosses losses;
    // A file is kept where it stayed, else where it went under its name, else renamed: two
    // files of the same bytes under other names are never taken for each other first.
    std::set<std::string> taken;
    std::vector<const SPlayedFile*> unmatched;
    for (const auto& [place, file] : before) {
        const auto now = after.find(place);
        if (now != after.end() && now->second.self == file.self)
            taken.insert(place);
        else
            unmatched.push_back(&file);
    }
    const auto takeFirst = [&](const SPlayedFile& file, const auto& same) {
        for (const auto& [place, candidate] : after)
            if (taken.count(place) == 0 && same(candidate, file)) {
                taken.insert(place);
                return true;
            }
        return false;
    };
    std::vector<const SPlayedFile*> renamed;
    for (const SPlayedFile* file : unmatched)
        if (!takeFirst(*file, [](const SPlayedFile& a, const SPlayedFile& b) { return a.self == b.self; }))
            renamed.push_back(file);
    for (const SPlayedFile* file : renamed)
        if (!takeFirst(*file, [](const SPlayedFile& a, const SPlayedFile& b) {
                return Identity(a.self) == Identity(b.self);
            }))
            losses.files.insert(file->name);
    for (const auto& [place, file] : before) {
        const auto now = after.find(place);
        if (now == after.end() || Identity(now->second.self) != Identity(file.self))
            continue;
        for (size_t i = 0; i < file.sounds.size(); ++i)
            if (file.sounds[i] != "nothing" &&
                (i >= now->second.sounds.size() || Identity(now->second.sounds[i]) != Identity(file.sounds[i])))
                ++losses.programs[file.name];
    }
    return losses;
}

size_t LinesWith(const std::string& text, const std::string& words)
{
    size_t count = 0;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        if (text.substr(start, end - start).find(words) != std::string::npos)
            ++count;
        start = end + 1;
    }
    return count;
}

class FileCommandSteps : public testing::TestWithParam<std::tuple<std::string, ECommand>>, public CTransferSession {
protected:
    void SetUp() override { Orsk::Product::AllowGenericProduct(Key() == "generic"); }
    void TearDown() override { Orsk::Product::AllowGenericProduct(false); }

    const std::string& Key() const { return std::get<0>(GetParam()); }
    ECommand Command() const { return std::get<1>(GetParam()); }
    std::string Feature() const { return kCommandNames[Command()]; }

    std::string PlaceOf(const SFileLocation& location) const
    {
        return Commands().GetPartition(location.partition)->GetName().ToStdString() + "/" +
               std::to_string(location.bank) + "/" + std::to_string(location.location);
    }

    // The free places of the bank.
    std::vector<SFileLocation> FreeIn(const SFileLocation& file)
    {
        std::vector<SFileLocation> free;
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            const Sim::CInstrumentContent& content = instrument.Content();
            const Sim::SStoredFile* stored = content.Find(file.partition, {file.bank, file.location});
            if (const auto key = content.FirstFree(file.partition, file.bank, stored ? stored->locationCount : 1))
                free.push_back(SFileLocation(file.partition, key->bank, key->location));
        });
        return free;
    }

    // Connects the seed's instrument and chooses what the command works on: a sound a
    // program plays where there is one, and what the command needs beside it; false where
    // the instrument holds nothing of the kind.
    bool Choose(uint32_t seed)
    {
        MakeAnew();
        m_profile = GeneratedProfile(Key(), seed, SStoreFaults::None());
        m_device = Connect(m_profile);
        if (!m_window.Has("SessionReady 0"))
            return false;
        m_window.Take();
        AnswerYes();
        const Places places = WhatPlacesPlay(*m_device);
        std::set<std::string> played;
        for (const auto& [place, file] : places)
            played.insert(file.sounds.begin(), file.sounds.end());
        std::vector<SFileLocation> sounds;
        std::vector<SFileLocation> files;
        for (int partition = 0; partition < Commands().GetPartitionCount(); ++partition) {
            const Orsk::FileManager::CPartition* live = Commands().GetPartition(partition);
            if (!live)
                continue;
            for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it) {
                const SFileLocation where = it->second->GetFileLocation();
                const auto found = places.find(PlaceOf(where));
                if (found == places.end())
                    continue;
                files.push_back(where);
                if (played.count(found->second.self))
                    sounds.push_back(where);
            }
        }
        std::mt19937 random(seed);
        std::shuffle(sounds.begin(), sounds.end(), random);
        std::shuffle(files.begin(), files.end(), random);
        std::vector<SFileLocation> pool = sounds;
        pool.insert(pool.end(), files.begin(), files.end());
        for (const SFileLocation& file : pool)
            if (Fits(file, places))
                return true;
        return false;
    }

    // Whether the command can work on the file, with what it needs set.
    bool Fits(const SFileLocation& file, const Places& places)
    {
        m_file = file;
        m_other.reset();
        switch (Command()) {
        case COMMAND_MOVE:
        case COMMAND_DUPLICATE:
            if (const std::vector<SFileLocation> free = FreeIn(file); !free.empty())
                m_other = free.front();
            return m_other.has_value();
        case COMMAND_SWAP:
        case COMMAND_DELETE:
            // Another file of the bank: the swap's partner, the delete's second file.
            for (const auto& [place, played] : places) {
                const std::string own = PlaceOf(file);
                const auto [bank, location] = BankAndLocation(place);
                if (place.rfind(own.substr(0, own.find('/') + 1), 0) == 0 && bank == file.bank &&
                    location != file.location) {
                    m_other = SFileLocation(file.partition, bank, location);
                    return true;
                }
            }
            return false;
        case COMMAND_RENAME: return true;
        case COMMAND_SEND: return Uploaded();
        }
        return false;
    }

    // The file uploaded into a folder, to be sent back over itself.
    bool Uploaded()
    {
        m_folder = m_scratch.Path("send-" + std::to_string(m_folders++));
        if (!Orsk::FileSystem::MakeDir(m_folder) ||
            Commands().Upload({m_file}, ICommand::BANK_FOLDER_NONE, m_folder) != ICommand::RESULT_SUCCESS)
            return false;
        return AwaitEnd() == 0 && PumpUntil([&] { return Commands().IsReady(); });
    }

    ICommand::EResult Start()
    {
        switch (Command()) {
        case COMMAND_MOVE: return Commands().Move({m_file}, {*m_other});
        case COMMAND_SWAP: return Commands().Swap({m_file}, {*m_other});
        case COMMAND_DELETE: return Commands().Delete({m_file, *m_other});
        case COMMAND_DUPLICATE: return Commands().Copy({m_file}, {*m_other});
        case COMMAND_RENAME: {
            wxArrayString names;
            names.Add(wxS("Stopped"));
            return Commands().SetFileProps(ICommand::PROPS_RENAME, {m_file}, names, {});
        }
        case COMMAND_SEND: {
            CLocalFileCollection files;
            files.AddPath(m_folder, CLocalFileCollection::ADD_FOLDER);
            return Commands().Download(
                Orsk::FileManager::SDownloadTarget(SFileLocation{m_file.partition, m_file.bank, -1}), files,
                ICommand::REPLACE_SAME_NAME);
        }
        }
        return ICommand::RESULT_ARGUMENT_ERROR;
    }

    // Runs the command to its end, stopped or not: -1 where the cable was pulled, 100 + the
    // result where it was refused at once, else the result it ended with.
    int Run(std::vector<Request>* requests = nullptr)
    {
        m_window.Take();
        const ICommand::EResult started = Start();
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
                if (line.rfind("BusyEnd ", 0) == 0 && ended == -1)
                    ended = std::stoi(line.substr(8));
                disconnected = disconnected || line == "Disconnected";
            }
            if (!m_device->IsPlugged()) {
                if (!rescanned)
                    Rescan();
                rescanned = true;
                return disconnected;
            }
            return ended != -1 && Commands().IsReady();
        })) << "the run did not end";
        PumpPending();
        return ended;
    }

    // The boxes shown from the counts on: the session's error boxes and the prompt's messages.
    std::vector<std::string> Boxes(size_t errors, size_t messages) const
    {
        std::vector<std::string> boxes;
        // In the instrument's own 8-bit names, as WhatPlacesPlay gives them.
        const auto latin1 = [](const wxString& title, const wxString& text) {
            const wxCharBuffer bytes = (title + ": " + text).To8BitData();
            return std::string(bytes.data(), bytes.length());
        };
        for (size_t e = errors; e < m_window.m_errors.size(); ++e)
            boxes.push_back(latin1(m_window.m_errors[e].second, m_window.m_errors[e].first));
        // The warning on a sent file's name comes before anything is sent.
        for (size_t m = messages; m < m_prompt.GetMessages().size(); ++m)
            if (m_prompt.GetMessages()[m].caption != "File Name Warning")
                boxes.push_back(latin1(m_prompt.GetMessages()[m].caption, m_prompt.GetMessages()[m].text));
        return boxes;
    }

    // The case's seed drawn, and the command run whole on it once with its requests recorded:
    // the steps to stop it at, up to the listing that ends it.
    std::vector<SRequestStep> WholeRun()
    {
        std::vector<Request> requests;
        const std::optional<uint32_t> seed = Tally().Draw(Key(), Feature(), kSeed, kStoppable, [&](uint32_t drawn) {
            if (!Choose(drawn) || HasFatalFailure())
                return false;
            m_device->Access([](Sim::CVirtualInstrument& instrument) {
                instrument.EnableLog();
                instrument.ClearLog();
            });
            requests.clear();
            const size_t toldBefore = m_window.m_told.size();
            const int ended = Run(&requests);
            m_wholeFindings = CSweepTally::EndFindings(m_window.m_told, toldBefore);
            // A command the session refuses before it sends anything has nothing to stop.
            return ended == 0;
        });
        if (!seed)
            return {};
        m_seed = *seed;
        std::vector<SRequestStep> steps = StepsOf(requests);
        // The listing after the last change is the end check's, from the bracket it opens on:
        // the command has done all it does by then.
        auto listing = std::find_if(steps.begin(), steps.end(), [](const SRequestStep& step) {
            return step.request == Request{kTransferSlot, Tavik::Protocol::FileTransfer::CODE_QRY_FILE_ITERATE};
        });
        const Request begin{kTransferSlot, Tavik::Protocol::FileTransfer::CODE_REQ_BEGIN};
        for (auto opened = listing; opened != steps.begin();)
            if ((--opened)->request == begin) {
                listing = opened;
                break;
            }
        steps.erase(listing, steps.end());
        return steps;
    }

    // Reconnects the seed's instrument in its first state, sets the command up again, and
    // stops its run at the step as the kind says; checks the box against what was lost.
    void StopAt(const SRequestStep& step, EStop stop)
    {
        SCOPED_TRACE(std::string(kStopNames[stop]) + " " + Describe(step));
        ASSERT_TRUE(Choose(m_seed)) << "the seed no longer holds what it held";
        const Places before = WhatPlacesPlay(*m_device);
        const size_t errors = m_window.m_errors.size();
        const size_t messages = m_prompt.GetMessages().size();
        const size_t statuses = m_window.m_statusHistory.size();
        const auto cancel = std::make_shared<std::atomic<bool>>(false);
        m_device->Access([&](Sim::CVirtualInstrument& instrument) { ArmStop(instrument, step, stop, cancel); });
        m_window.m_onProgress = [&] {
            if (*cancel)
                m_window.m_progressAnswer = Orsk::Progress::PROGRESS_CANCEL;
        };
        Run();
        m_window.m_onProgress = nullptr;
        m_window.m_progressAnswer = Orsk::Progress::PROGRESS_CONTINUE;
        const bool unplugged = !m_device->IsPlugged();
        bool refused = false;
        if (!unplugged)
            m_device->Access([&](Sim::CVirtualInstrument& instrument) {
                refused = stop == STOP_REFUSAL && !instrument.FileServer()->StatusesPending();
                instrument.FileServer()->ForgetStatuses();
            });
        const Places after = WhatPlacesPlay(*m_device);
        const SLosses lost = Lost(before, after);
        const std::vector<std::string> boxes = Boxes(errors, messages);
        const std::string box = boxes.empty() ? std::string() : boxes.front();
        const std::string told = testing::PrintToString(boxes);
        EXPECT_LE(boxes.size(), 1u) << told;
        for (const char* words : {"successfully", "Unable to execute", "status 13", "Bulk pipe"})
            EXPECT_EQ(box.find(words), std::string::npos) << told;
        const std::string activity = m_window.m_status[Orsk::ProtocolManager::ICallback::kActivityField].utf8_string();
        EXPECT_EQ(activity.find("successfully"), std::string::npos) << activity;
        // A Cancel given once the run had sent its last request is never asked for.
        const bool cancelled = std::any_of(m_window.m_statusHistory.begin() + static_cast<std::ptrdiff_t>(statuses),
                                           m_window.m_statusHistory.end(),
                                           [](const wxString& text) { return text.StartsWith("Cancelled"); });
        if (!unplugged && !refused && !cancelled) {
            EXPECT_EQ(box.find(kListedHeading), std::string::npos) << "a run that was not stopped names losses\n"
                                                                   << told;
            Tally().Checked(Key(), Feature() + ", steps not met");
            return;
        }
        if (unplugged) {
            // Only the record tells: each file gone is named, as gone or as the step whose
            // outcome is not known.
            for (const std::string& name : lost.files)
                EXPECT_NE(box.find("\"" + name + "\""), std::string::npos) << name << " is gone, unnamed\n" << told;
            if (!lost.files.empty()) {
                EXPECT_NE(box.find(kRecordedHeading), std::string::npos) << told;
            }
            Tally().Checked(Key(), Feature() + ", " + kStopNames[stop]);
            return;
        }
        const bool programsTold = !KeysListingPrograms({Key()}).empty();
        if (lost.files.empty() && (lost.programs.empty() || !programsTold)) {
            EXPECT_EQ(box.find(kListedHeading), std::string::npos) << "a loss named where none was\n" << told;
            if (cancelled) {
                EXPECT_TRUE(boxes.empty()) << "a cancel that lost nothing needs no box\n" << told;
            }
        } else {
            ASSERT_EQ(boxes.size(), 1u) << "what the instrument lost is not told";
            EXPECT_NE(box.find(kListedHeading), std::string::npos) << told;
            // An instrument that does not tell what its programs play leaves them unnamed.
            const SLosses named = programsTold ? lost : SLosses{lost.files, {}};
            size_t entries = 0;
            for (const auto& [program, count] : named.programs) {
                EXPECT_NE(box.find("\"" + program + "\" now plays"), std::string::npos)
                    << program << " plays another sound, unnamed\n" << told;
                entries += count;
            }
            for (const std::string& name : lost.files)
                EXPECT_NE(box.find("\"" + name + "\" in "), std::string::npos) << name << " is gone, unnamed\n" << told;
            EXPECT_EQ(LinesWith(box, " now plays"), entries) << told;
            EXPECT_EQ(LinesWith(box, " is not there"), lost.files.size()) << told;
        }
        Tally().Checked(Key(), Feature() + ", " + kStopNames[stop] + (lost.Empty() ? "" : ", lost"));
    }

    Sim::SInstrumentProfile m_profile;
    SFileLocation m_file;
    std::optional<SFileLocation> m_other;
    wxString m_folder;
    int m_folders = 0;
    uint32_t m_seed = 0;
    std::vector<std::string> m_wholeFindings;
};

TEST_P(FileCommandSteps, AStopAtAnyRequestNamesExactlyWhatTheInstrumentLost)
{
    const std::vector<SRequestStep> steps = WholeRun();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(steps.empty()) << "the whole run sent nothing";
    Tally().Checked(Key(), Feature(), m_wholeFindings);
    for (const SRequestStep& step : steps)
        for (const EStop stop : {STOP_CANCEL, STOP_REFUSAL, STOP_UNPLUG}) {
            StopAt(step, stop);
            if (HasFatalFailure())
                return;
        }
}

std::string CaseName(const testing::TestParamInfo<std::tuple<std::string, ECommand>>& info)
{
    return ModelTestName(std::get<0>(info.param), kCommandNames[std::get<1>(info.param)]);
}

// The organise sweep: every model key, the moves and swaps of a drop in organize mode.
INSTANTIATE_TEST_SUITE_P(Organise, FileCommandSteps,
                         testing::Combine(testing::ValuesIn(ModelKeys()), testing::Values(COMMAND_MOVE, COMMAND_SWAP)),
                         CaseName);
// The other file commands, where programs play sounds.
INSTANTIATE_TEST_SUITE_P(Commands, FileCommandSteps,
                         testing::Combine(testing::ValuesIn(KeysWhoseFilesPlaySounds(ModelKeys())),
                                          testing::Values(COMMAND_DELETE, COMMAND_RENAME, COMMAND_DUPLICATE,
                                                          COMMAND_SEND)),
                         CaseName);

} // namespace Sorvel::Test::FileCommandSteps
