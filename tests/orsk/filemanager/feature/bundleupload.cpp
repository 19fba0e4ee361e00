/*
 * Makes a bundle from programs picked at random on one virtual instrument, then drops it on
 * another and records how the drop was answered. MakeBundle has to come first, since the bundle's
 * path, partition and expected contents that it stores are what the later steps read; SwitchTo
 * then connects the second instrument, and StartDrop or TryDrop starts the download. The wizard's
 * script notes the chosen bank and the suggested removals in members, which LetGo turns into place
 * names. Places are strings of the form partition/bank/location, and snapshots of what each one
 * plays are the common ground of the checks.
 */
#include "tests/orsk/filemanager/feature/bundleupload.h"

#include <algorithm>

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include "orsk/filemanager/downloadtarget.h"
#include "orsk/filemanager/feature/bundle/bundle.h"
#include "orsk/filemanager/feature/bundledialog/fit/bankfitcheck.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "orsk/protocolmanager/featurehandler/featurehandler.h"
#include "orsk/protocolmanager/manager.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/filemanager/util/soundtransfer/restore.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualinstrument.h"
#include "sim/virtualusbbackend.h"
#include "tests/support/eventpump.h"
#include "tests/support/storegenerator.h"

namespace Sorvel::Test {

using Orsk::FileManager::Feature::CBundle;
using Orsk::FileManager::Feature::IBundleWizard;
using Orsk::Protocol::FileTransfer::SFileLocation;

// Cuts at the last " crc ", so a file name that holds the same text earlier stays whole. A
// description without it comes back unchanged, because substr accepts npos as a length.
std::string CBundleUpload::Identity(const std::string& described)
{
    return described.substr(0, described.rfind(" crc "));
}

std::string CBundleUpload::PartitionOf(const std::string& place)
{
    return place.substr(0, place.find('/'));
}

// For "P/3/12" the slashes are at 1 and 3, so one character from index 2 is read, giving 3. The
// partition name must hold no slash, and std::stoi throws if the bank part has no digits.
int CBundleUpload::BankOf(const std::string& place)
{
    const size_t first = place.find('/');
    return std::stoi(place.substr(first + 1, place.find('/', first + 1) - first - 1));
}

std::multiset<std::string> CBundleUpload::FilesOf(Sim::CVirtualUSBDevice& device, bool whole)
{
    // A multiset, so that two files of the same name in one partition count twice.
    std::multiset<std::string> files;
    device.Access([&](Sim::CVirtualInstrument& instrument) {
        const Sim::CInstrumentContent& content = instrument.Content();
        for (int32_t partition = 0; partition < content.PartitionCount(); ++partition)
            for (const auto& [key, file] : content.Files(partition))
                if (file.IsComplete() == whole)
                    files.insert("\"" + file.name + "\" (" + content.Layout(partition).name + ")");
    });
    return files;
}

int CBundleUpload::BundlePartition()
{
    for (int index = 0; index < Commands().GetPartitionCount(); ++index) {
        const Orsk::FileManager::CPartition* live = Commands().GetPartition(index);
        // Both sides must agree: the flag comes from the connected instrument's partition, the
        // bundle support from the product's description of the partition of that name. The first
        // match wins.
        if (live && live->GetInfo().HasFlag(Orsk::Protocol::FileTransfer::SPartitionInfo::FLAG_DEPENDENCIES) &&
            Orsk::Product::GetProduct()->GetPartition(live->GetName()).HasBundle())
            return index;
    }
    return -1;
}

void CBundleUpload::AnswerYes()
{
    // The handler stays installed after this call, so it also answers the boxes of later steps,
    // such as those of a drop.
    m_prompt.m_onMessage = [this](const Orsk::Prompt::SMessage& message) {
        Orsk::Prompt::EAnswer answer = Orsk::Prompt::ANSWER_OK;
        if (message.buttons != Orsk::Prompt::BUTTONS_OK)
            answer = message.Offers(Orsk::Prompt::ANSWER_YES) ? Orsk::Prompt::ANSWER_YES : Orsk::Prompt::ANSWER_OK;
        // The expectation is registered under the box's own caption, so no caption is ever
        // unexpected; tests that care about the wording must look at the recorded messages.
        m_prompt.ExpectMessage(message.caption, answer);
    };
}

bool CBundleUpload::MakeBundle(const std::string& key, uint32_t seed, std::mt19937& random, const std::string& name)
{
    // Without the generator's faults, which the bundle sweeps do not check.
    return MakeBundle(GeneratedProfile(key, seed, SStoreFaults::None()), random, name);
}

bool CBundleUpload::MakeBundle(const Sim::SInstrumentProfile& profile, std::mt19937& random, const std::string& name)
{
    // A case drawing its seeds anew starts from a session of its own.
    MakeAnew();
    m_device = Connect(profile);
    m_window.Take();
    // Stored before the check, so m_partition is -1 after a model without bundles, and no drop may
    // follow.
    m_partition = BundlePartition();
    if (m_partition < 0)
        return false;
    m_programs = Commands().GetPartition(m_partition)->GetName().ToStdString();
    // Taken before the upload, as the record of what the programs play on A; the expected contents
    // below are read from it.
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
    m_bundle = m_scratch.Path("bundles/" + name + "." +
                              Orsk::Product::GetProduct()->GetPartition(m_programs).GetBundleExtension());
    // An earlier draw's bundle makes way for this one.
    if (wxFileExists(m_bundle))
        EXPECT_TRUE(wxRemoveFile(m_bundle)) << m_bundle;
    // Must be in place before the upload starts, so that a box shown on the way gets its answer.
    AnswerYes();
    EXPECT_EQ(m_manager->GetFeatureHandler().UploadBundle(selection, Orsk::FileManager::CLocalFile::Create(m_bundle),
                                                          selection.front().bank),
              CBundle::UPLOAD_STARTED);
    // Waits for both the bundle and the command queue, since the checks below read the final
    // status and errors.
    EXPECT_TRUE(
        PumpUntil([&] { return Bundle().GetState() == CBundle::STATE_IDLE && Commands().IsReady(); }, 60000));
    EXPECT_EQ(m_window.m_status[Orsk::ProtocolManager::ICallback::kActivityField].utf8_string(),
              "Bundle uploaded successfully.");
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(m_window.m_errors.empty()) << m_window.m_errors.front().first;
    // What the bundle carries: the chosen programs, by name, and every file they play.
    m_bundled.clear();
    m_carried.clear();
    for (const std::string& place : candidates) {
        // A multimap keeps two chosen programs that share a name, while the set of carried files
        // counts a sound shared by several programs once.
        m_bundled.emplace(onA.at(place).name, onA.at(place).sounds);
        m_carried.insert(onA.at(place).self);
        for (const std::string& sound : onA.at(place).sounds)
            m_carried.insert(sound);
    }
    // HasFailure covers the whole running test, so a failure from before this call also makes the
    // result false.
    return !testing::Test::HasFailure();
}

void CBundleUpload::SwitchTo(const Sim::SInstrumentProfile& profile)
{
    Switch(profile);
    // Has to follow Switch, so that the library gets the link of the manager the session holds
    // from then on.
    Orsk::SoundLibrary::CSoundLibrary::GetInstance()->SetManager(&m_manager->GetLibraryLink());
    // Story and Boxes read this list, so errors from A's session must not show up among B's.
    m_window.m_errors.clear();
}

void CBundleUpload::StartDrop(int bank, bool replace)
{
    EXPECT_EQ(TryDrop(bank, replace), Orsk::FileManager::ICommand::RESULT_SUCCESS);
}

Orsk::FileManager::ICommand::EResult CBundleUpload::TryDrop(int bank, bool replace)
{
    // The partition index was found on A, so B must have a partition at the same index.
    const int banks = static_cast<int>(Commands().GetPartition(m_partition)->GetInfo().RealBankCount());
    // Bank, replace and the bank count are captured by value, so the script can still run after
    // TryDrop has returned.
    m_bundleWizard.m_script = [=, this](const IBundleWizard::SRequest& request) {
        using Orsk::FileManager::Feature::BundleDialog::CBankFitCheck;
        const CBankFitCheck check(CBankFitCheck::SetupOf(request));
        check.PrepareSuggestions();
        IBundleWizard::SAnswer answer;
        answer.replace = replace;
        // Tries each bank once, wrapping at the end: with 4 banks and a drop on bank 2 the order
        // is 2, 3, 0, 1. It stops at the first that fits; if none does, the answer keeps its
        // default result and bank.
        for (int i = 0; i < banks && answer.result != IBundleWizard::WIZARD_DOWNLOAD; ++i) {
            wxString error;
            if (check.Check((bank + i) % banks, replace, error).Ok()) {
                answer.result = IBundleWizard::WIZARD_DOWNLOAD;
                answer.bank = (bank + i) % banks;
            }
        }
        m_fits = answer.result == IBundleWizard::WIZARD_DOWNLOAD;
        m_chosenBank = answer.bank;
        // Unlike m_fits and m_chosenBank, which each run of the script overwrites, the replaced
        // banks and removed sounds add up over several drops.
        if (m_fits && replace)
            m_replacedBanks.insert(answer.bank);
        for (const auto& suggested : request.restore->GetSuggestedFiles().GetSuggested())
            m_removed.insert(suggested.location);
        return answer;
    };
    Orsk::FileManager::CLocalFileCollection files;
    files.Add(Orsk::FileManager::CLocalFile::Create(m_bundle));
    const Orsk::FileManager::SDownloadTarget target(SFileLocation{m_partition, bank, -1});
    return Commands().DownloadFiles(target, files, Orsk::FileManager::ICommand::REPLACE_ASK);
}

bool CBundleUpload::Replug()
{
    m_bus->Replug(*m_device);
    Rescan();
    if (!m_window.Await("SessionReady 0"))
        return false;
    if (!PumpUntil([&] { return m_manager->GetState() == Orsk::ProtocolManager::CManager::STATE_IDLE; }))
        return false;
    // Reached only when the session is ready and the manager idle; after a failed wait the
    // library's link is left as it was.
    Orsk::SoundLibrary::CSoundLibrary::GetInstance()->SetManager(&m_manager->GetLibraryLink());
    return true;
}

CBundleUpload::SLetGo CBundleUpload::LetGo(const Places& before)
{
    SLetGo letGo;
    for (const SFileLocation& location : m_removed) {
        // Spells the location the way Places keys are written, for instance "P/2/15", so it can be
        // looked up in the snapshot. The partition index is resolved on the connected instrument,
        // so B must still be connected.
        const std::string place = Commands().GetPartition(location.partition)->GetName().ToStdString() + "/" +
                                  std::to_string(location.bank) + "/" + std::to_string(location.location);
        // The place is kept even if the snapshot has nothing there; only the file needs an entry.
        letGo.places.insert(place);
        if (before.count(place))
            letGo.files.insert(before.at(place).self);
    }
    return letGo;
}

void CBundleUpload::ExpectBundledPlay(const Places& after) const
{
    for (const auto& [name, sounds] : m_bundled) {
        // Bank and location are free, but the name and the list of sounds must match exactly,
        // including the order of the sounds.
        const bool plays = std::any_of(after.begin(), after.end(), [&](const auto& entry) {
            return PartitionOf(entry.first) == m_programs && entry.second.name == name &&
                   entry.second.sounds == sounds;
        });
        EXPECT_TRUE(plays) << "no program \"" << name << "\" plays what the bundle's played" << Story();
    }
}

std::string CBundleUpload::Story() const
{
    // Grouped by kind: statuses, then boxes, then errors, each in its own order, so the text does
    // not show how the kinds interleaved. Every entry starts with a newline, so it can be appended
    // directly to a failure message.
    std::string story;
    for (const wxString& text : m_window.m_statusHistory)
        story += "\n  status: " + text.utf8_string();
    for (const Orsk::Prompt::SMessage& message : m_prompt.GetMessages())
        story += "\n  box " + message.caption.utf8_string() + ": " + message.text.utf8_string();
    for (const auto& [text, title] : m_window.m_errors)
        story += "\n  error " + title.utf8_string() + ": " + text.utf8_string();
    return story;
}

std::vector<std::string> CBundleUpload::Boxes(size_t shown) const
{
    const auto latin1 = [](const wxString& text) {
        // Gives one byte per character, so "é" is the single byte 0xE9 here, where Story's UTF-8
        // has two.
        const wxCharBuffer bytes = text.To8BitData();
        return std::string(bytes.data(), bytes.length());
    };
    std::vector<std::string> boxes;
    // The count in shown does not apply here: all errors since the list was last cleared are
    // included.
    for (const auto& [text, title] : m_window.m_errors)
        boxes.push_back(latin1(text));
    // With shown at 2 and five messages, indices 2 to 4 are looked at; a count at or past the end
    // adds nothing.
    for (size_t i = shown; i < m_prompt.GetMessages().size(); ++i)
        if (m_prompt.GetMessages()[i].text.StartsWith("Bundle download cancelled."))
            boxes.push_back(latin1(m_prompt.GetMessages()[i].text));
    return boxes;
}

} // namespace Sorvel::Test
