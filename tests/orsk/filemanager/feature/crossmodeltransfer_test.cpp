// Files moved through the computer from a generated instrument of one model (A) to an empty
// instrument of another (B): one of the same family, the model A's programs convert into,
// one of another family, one whose programs keep no lists of their sounds, and the generic
// model. Each bank of A goes from its folder into B as a drop of the folder does, through
// the bank download and its conversion of older programs. A bank either arrives, every
// program of it on B playing the very sounds (by their bytes) it played on A, or is refused
// with a reason and B keeps what it held; a second run sends nothing where B can tell its
// files apart.
#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/downloadtarget.h"
#include "orsk/filemanager/feature/bankdownload/bankdownloadchoice.h"
#include "orsk/filemanager/feature/bankdownload/ibankdownloaddialog.h"
#include "orsk/filemanager/feature/featuremaker.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/product/currentproduct.h"
#include "orsk/protocolmanager/manager.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "programconverter/service/programconverter.h"
#include "sim/modelprofiles.h"
#include "sim/virtualinstrument.h"
#include "tests/orsk/filemanager/feature/olderpairs.h"
#include "tests/orsk/filemanager/feature/transfersession.h"
#include "tests/support/eventpump.h"
#include "tests/support/instrumentsnapshot.h"
#include "tests/support/seedcount.h"
#include "tests/support/storegenerator.h"
#include "tests/support/sweeptally.h"

namespace Sorvel::Test::CrossModel {

using Orsk::FileManager::CLocalFileCollection;
using Orsk::FileManager::ICommand;
using Orsk::FileManager::ICommandEx;
using Orsk::FileManager::Feature::CBankDownloadChoice;
using Orsk::FileManager::Feature::IBankDownloadDialog;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Orsk::Protocol::FileTransfer::SPartitionInfo;

constexpr uint32_t kSeed = 3;

using SPair = std::tuple<std::string, std::string>;

// The model whose programs a model's convert into, where the converter has a pair for it.
const std::map<std::string, std::string>& ConvertsInto()
{
    static const std::map<std::string, std::string> into = {
        {"brallo3", "brallo4"}, {"ostra2", "lunder6"}, {"ostra2-73", "lunder6"}, {"lunder5", "lunder6"}};
    return into;
}

// A key's family: its letters before the first digit or dash ("brallo" of "brallo-ex").
std::string Family(const std::string& key)
{
    const auto end = std::find_if(key.begin(), key.end(), [](char c) { return c == '-' || std::isdigit(c); });
    return std::string(key.begin(), end);
}

// The first model whose partitions keep no lists of what their files play.
std::string WithoutProgramLists()
{
    for (const std::string& key : ModelKeys()) {
        const Sim::SInstrumentProfile& profile = Sim::GetModelProfile(key);
        if (key != "generic" &&
            std::none_of(profile.partitions.begin(), profile.partitions.end(), [](const Sim::SPartitionProfile& p) {
                return p.Flag(Sim::SPartitionProfile::FLAG_DEPENDENCIES);
            }))
            return key;
    }
    return "generic";
}

// Each source model against its few targets, every source model once.
std::vector<SPair> Pairs()
{
    const std::vector<std::string> keys = ModelKeys();
    const std::vector<std::string> others = {"brallo4", "lunder6", "fennik6", "ostra2", "dremo2", "merk2", "varro4-ftv8"};
    std::vector<SPair> pairs;
    for (size_t index = 0; index < keys.size(); ++index) {
        const std::string& key = keys[index];
        std::vector<std::string> targets;
        if (const auto into = ConvertsInto().find(key); into != ConvertsInto().end())
            targets.push_back(into->second);
        for (size_t step = 1; step < keys.size(); ++step)
            if (const std::string& next = keys[(index + step) % keys.size()]; Family(next) == Family(key)) {
                targets.push_back(next);
                break;
            }
        for (size_t step = 0; step < others.size(); ++step)
            if (const std::string& other = others[(index + step) % others.size()]; Family(other) != Family(key)) {
                targets.push_back(other);
                break;
            }
        targets.push_back(WithoutProgramLists());
        targets.push_back("generic");
        std::set<std::string> taken{key};
        for (const std::string& target : targets)
            if (taken.insert(target).second && OlderSystemPairs().count({key, target}) == 0)
                pairs.emplace_back(key, target);
    }
    return pairs;
}

// The bank download answered as a user who adds the folder to the bank it came from, or the
// partition's first where the target has fewer; what kept the dialog from downloading is
// kept as its warning.
class CAddToBank : public IBankDownloadDialog {
public:
    explicit CAddToBank(Orsk::Prompt::IPrompt& prompt) : m_prompt(prompt) {}

    bool ChooseBankDownload(ICommandEx& command, const CLocalFileCollection& files, const SRequest& request,
                            SAnswer& answer) override
    {
        CBankDownloadChoice choice(command, m_prompt, request.partition, request.bank, request.noun, false);
        choice.SetSourceFiles(files);
        if (choice.IsBankListEnabled())
            choice.SelectRow(m_bank < static_cast<int>(choice.GetBankRows().size()) ? std::max(m_bank, 0) : 0);
        choice.SetReplaceChecked(false);
        if (!choice.IsDownloadEnabled()) {
            m_warning = choice.GetWarning().utf8_string();
            return false;
        }
        if (!choice.ConfirmDownload())
            return false;
        answer.bank = choice.GetSelectedBank();
        answer.replace = choice.IsReplace();
        answer.files = choice.GetFilesToDownload();
        answer.source = choice.GetFileList().GetSource();
        return true;
    }

    Orsk::Prompt::IPrompt& m_prompt;
    int m_bank = 0;
    std::string m_warning;
};

// A sound as what it is wherever it lies: its name, kind and bytes, without its partition,
// whose name differs between models.
std::string SoundOf(const std::string& described)
{
    const size_t quote = described.find('"');
    return quote == std::string::npos ? described : described.substr(quote);
}

// Which sound a described one is: its name and kind, without its CRC.
std::string NameAndKind(const std::string& sound)
{
    return sound.substr(0, sound.rfind(" crc "));
}

// The bank's files have names that stay apart as file names on the computer (which has no
// "/" in them) and on an instrument that keeps one file of a name: B can tell them apart.
bool NamesApart(const SUploadedBank& bank)
{
    std::set<std::string> names;
    for (const std::string& file : bank.files) {
        const size_t open = file.find('"');
        std::string name = file.substr(open + 1, file.find('"', open + 1) - open - 1);
        std::replace(name.begin(), name.end(), '/', '_');
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        if (!names.insert(name).second)
            return false;
    }
    return true;
}

// What every file of the instrument that plays sounds plays, by the file's name.
std::multimap<std::string, std::vector<std::string>> SoundsPlayed(Sim::CVirtualUSBDevice& device)
{
    std::multimap<std::string, std::vector<std::string>> plays;
    for (const auto& [place, file] : WhatPlacesPlay(device)) {
        if (file.sounds.empty())
            continue;
        std::vector<std::string> sounds;
        for (const std::string& sound : file.sounds)
            sounds.push_back(SoundOf(sound));
        plays.emplace(file.name, sounds);
    }
    return plays;
}

// A pair of models and the round of seeds it runs: round 0 is the everyday seed.
class TransferAcrossModels : public testing::TestWithParam<std::tuple<SPair, uint32_t>>,
                             public CTransferSession {
protected:
    TransferAcrossModels()
    {
        Orsk::FileManager::Feature::SBackupServices services;
        services.prompt = &m_prompt;
        services.launcher = &m_launcher;
        services.bankDialog = &m_dialog;
        m_maker = std::make_unique<Orsk::FileManager::Feature::CFeatureMaker>(services);
        m_featureMaker = m_maker.get();
        programConverter::CProgramConverter::GetInstance().SetPrompt(m_prompt);
        programConverter::CProgramConverter::GetInstance().SetLauncher(m_launcher);
    }
    ~TransferAcrossModels() override { programConverter::CProgramConverter::GetInstance().ResetPromptAndLauncher(); }

    void SetUp() override
    {
        const auto& [source, target] = std::get<0>(GetParam());
        Orsk::Product::AllowGenericProduct(source == "generic" || target == "generic");
    }
    void TearDown() override { Orsk::Product::AllowGenericProduct(false); }

    // The folder of a bank of A dropped on B: on B's partition of the same name, or where
    // the session sends files its first partition does not take. What the user was told.
    std::string Drop(const SUploadedBank& bank)
    {
        CLocalFileCollection files;
        files.AddPath(bank.folder, CLocalFileCollection::ADD_FOLDER);
        const int partition = Partition(bank.partitionName);
        m_dialog.m_bank = bank.bank;
        m_dialog.m_warning.clear();
        const size_t boxes = m_boxes.size();
        const size_t errors = m_window.m_errors.size();
        // Programs the target takes once converted go through the bank download, which
        // converts them; the rest straight to their places, as the files say them.
        const programConverter::CProgramConverter& converter = programConverter::CProgramConverter::GetInstance();
        bool converts = false;
        for (const Orsk::FileManager::CLocalFilePtr& file : files)
            converts = converts || converter.IsSourceExtension(Orsk::Product::GetProductId(), file->GetExt());
        const Orsk::FileManager::SDownloadTarget where(
            SFileLocation{std::max(partition, 0), partition < 0 ? -1 : bank.bank, -1});
        const ICommand::EResult result = converts ? Commands().DownloadFiles(where, files, ICommand::REPLACE_ASK)
                                                  : Commands().Download(where, files, ICommand::REPLACE_ASK);
        EXPECT_TRUE(PumpUntil([&] {
            PollErasesNow();
            return m_manager->GetState() == Orsk::ProtocolManager::CManager::STATE_IDLE && Commands().IsReady();
        })) << bank.partitionName << " bank " << bank.bank << " did not end: state " << m_manager->GetState()
             << " ready " << Commands().IsReady() << " " << testing::PrintToString(m_window.m_lines)
             << testing::PrintToString(m_boxes);
        std::string told = m_dialog.m_warning;
        if (result != ICommand::RESULT_SUCCESS)
            told += Commands().GetErrorDetail().utf8_string();
        for (size_t e = errors; e < m_window.m_errors.size(); ++e)
            told += m_window.m_errors[e].second.utf8_string() + ": " + m_window.m_errors[e].first.utf8_string() + "\n";
        for (size_t b = boxes; b < m_boxes.size(); ++b)
            told += m_boxes[b] + "\n";
        return told;
    }

    // Every bank of a generated A through the computer into an empty B of the target model,
    // counted in the sweep of that name.
    void MoveEveryBank(const std::string& sweep);

    CAddToBank m_dialog{m_prompt};
};

TEST_P(TransferAcrossModels, EachBankArrivesPlayingTheSameSoundsOrIsRefusedWithAReasonAndChangesNothing)
{
    MoveEveryBank("across models");
}

class TransferToOtherPlaces : public TransferAcrossModels {};

TEST_P(TransferToOtherPlaces, EachBankArrivesPlayingTheSameSoundsOrIsRefusedWithAReasonAndChangesNothing)
{
    MoveEveryBank("to an older system");
}

void TransferAcrossModels::MoveEveryBank(const std::string& sweep)
{
    const auto& [source, target] = std::get<0>(GetParam());
    const std::string pair = source + " into " + target;
    std::vector<SUploadedBank> banks;
    const auto upload = [&](uint32_t drawn) {
        // A seed drawn before uploaded nothing; its session goes.
        MakeAnew();
        banks = UploadFromGenerated(source, drawn);
        return !banks.empty();
    };
    const std::optional<uint32_t> seed = CSweepTally::Of(sweep).Draw(
        pair, "banks", kSeed + 1000 * std::get<1>(GetParam()), "a file the user moves on A", upload);
    ASSERT_TRUE(seed);
    SCOPED_TRACE("seed " + std::to_string(*seed));
    const std::multimap<std::string, std::vector<std::string>> onA = SoundsPlayed(*m_device);

    // B plugged in instead of A, the program running on.
    Switch(Sim::GetModelProfile(target));
    ASSERT_TRUE(Commands().IsReady()) << target << " did not connect in place of " << source;
    m_window.m_errors.clear();
    std::vector<bool> arrived(banks.size(), false);
    for (const bool sounds : {true, false})
        for (size_t index = 0; index < banks.size(); ++index) {
            const SUploadedBank& bank = banks[index];
            if (bank.sounds != sounds)
                continue;
            SCOPED_TRACE(bank.partitionName + " bank " + std::to_string(bank.bank));
            const SInstrumentSnapshot before = Snapshot(*m_device);
            const std::string told = Drop(bank);
            const SInstrumentSnapshot after = Snapshot(*m_device);
            arrived[index] = !(before == after);
            if (!arrived[index]) {
                EXPECT_FALSE(told.empty()) << "nothing arrived, and the user was not told why";
                continue;
            }
            // A file of the bank that stays behind is named to the user.
            std::set<std::string> onB;
            for (const auto& [place, file] : WhatPlacesPlay(*m_device))
                onB.insert(file.name);
            for (const std::string& file : bank.files) {
                const size_t open = file.find('"');
                const std::string name = file.substr(open + 1, file.find('"', open + 1) - open - 1);
                EXPECT_TRUE(onB.count(name) || told.find(name) != std::string::npos)
                    << file << " did not arrive, and the user was not told";
            }
        }
    m_device->Access([](Sim::CVirtualInstrument& instrument) {
        EXPECT_TRUE(instrument.Violations().empty()) << testing::PrintToString(instrument.Violations());
    });

    // Every program that arrived plays what it played on A, sound for sound, or nothing where
    // that sound stayed behind with a word to the user. A sound stayed behind when B holds no
    // file of its name and kind: a program named like a refused piano is not that piano.
    std::set<std::string> held;
    for (const auto& [place, file] : WhatPlacesPlay(*m_device))
        held.insert(NameAndKind(SoundOf(file.self)));
    std::set<std::string> leftBehind;
    for (const SUploadedBank& bank : banks)
        for (const std::string& file : bank.files)
            if (!held.count(NameAndKind(SoundOf(file))))
                leftBehind.insert(SoundOf(file));
    for (const auto& [name, sounds] : SoundsPlayed(*m_device)) {
        const auto [first, last] = onA.equal_range(name);
        const bool same = std::any_of(first, last, [&](const auto& played) {
            if (played.second.size() != sounds.size())
                return false;
            for (size_t i = 0; i < sounds.size(); ++i)
                if (sounds[i] != played.second[i] && !(sounds[i] == "nothing" && leftBehind.count(played.second[i])))
                    return false;
            return true;
        });
        EXPECT_TRUE(same) << "\"" << name << "\" plays " << testing::PrintToString(sounds) << " on B, on A "
                          << (first == last ? std::string("it is not") : testing::PrintToString(first->second));
    }

    // The same drops again find everything there that B can tell apart; where it reports no
    // checksum it asks whether a file of the name, kind and size is the computer's, and No
    // sends nothing.
    AnswerQuestions(Orsk::Prompt::ANSWER_NO);
    for (size_t index = 0; index < banks.size(); ++index) {
        const int partition = Partition(banks[index].partitionName);
        if (!arrived[index] || partition < 0)
            continue;
        const SPartitionInfo& info = Commands().GetPartition(partition)->GetInfo();
        if ((!Commands().GetPartition(partition)->HasUniqueNames() && !info.HasFlag(SPartitionInfo::FLAG_CRC_VALID)) ||
            !NamesApart(banks[index]))
            continue;
        SCOPED_TRACE(banks[index].partitionName + " bank " + std::to_string(banks[index].bank) + " again");
        const size_t writes = FileWrites(*m_device);
        const std::string told = Drop(banks[index]);
        EXPECT_EQ(FileWrites(*m_device) - writes, 0u) << told;
    }
    CSweepTally::Of(sweep).Checked(pair, "banks", CSweepTally::EndFindings(m_window.m_told));
}

std::string PairName(const testing::TestParamInfo<std::tuple<SPair, uint32_t>>& info)
{
    const auto& [source, target] = std::get<0>(info.param);
    const uint32_t round = std::get<1>(info.param);
    std::string to = target;
    std::replace(to.begin(), to.end(), '-', '_');
    return ModelTestName(source, "To_" + to + (round == 0 ? "" : "_seed" + std::to_string(kSeed + 1000 * round)));
}

INSTANTIATE_TEST_SUITE_P(EveryModel, TransferAcrossModels,
                         testing::Combine(testing::ValuesIn(Pairs()),
                                          testing::Range<uint32_t>(0, static_cast<uint32_t>(SweepSeeds(1)))),
                         PairName);
INSTANTIATE_TEST_SUITE_P(OlderOS, TransferToOtherPlaces,
                         testing::Combine(testing::ValuesIn(OlderSystemPairs()),
                                          testing::Range<uint32_t>(0, static_cast<uint32_t>(SweepSeeds(1)))),
                         PairName);

} // namespace Sorvel::Test::CrossModel
