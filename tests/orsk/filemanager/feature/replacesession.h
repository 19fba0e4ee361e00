#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/feature/featuremaker.h"
#include "orsk/filemanager/feature/replace/replace.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/partition.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocolmanager/featurehandler/featurehandler.h"
#include "sim/filedata.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualinstrument.h"
#include "tests/orsk/filemanager/feature/backupsession.h"
#include "tests/orsk/filemanager/feature/scriptedreplacedialogs.h"
#include "tests/support/containerwriter.h"
#include "tests/support/eventpump.h"

namespace Sorvel::Test {

using Orsk::FileManager::Feature::CReplace;
using Orsk::ProtocolManager::CFeatureHandler;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Tavik::Protocol::FileTransfer::SDepSpec;

// A stage piano whose programs play two pianos: Jazz and Rock the grand, Pop the upright.
class CReplaceSession : public testing::Test, public CBackupSession {
protected:
    // Makes the replace feature with the scripted dialogs.
    class CMaker : public Orsk::FileManager::Feature::CFeatureMaker {
    public:
        CMaker(const Orsk::FileManager::Feature::SBackupServices& services, IReplaceDialogs& dialogs)
            : CFeatureMaker(services), m_prompt(*services.prompt), m_dialogs(dialogs)
        {
        }
        std::unique_ptr<Orsk::FileManager::Feature::CReplaceFeature> MakeReplace(Orsk::FileManager::ICommandEx* manager,
                                                                               Orsk::FileManager::Feature::IFeature* handler) override
        {
            return std::make_unique<CReplace>(manager, handler, m_prompt, m_dialogs);
        }

    private:
        Orsk::Prompt::IPrompt& m_prompt;
        IReplaceDialogs& m_dialogs;
    };

    void SetUp() override
    {
        UseScriptedDialogs();
        Start(ModelKey(), [this](Sim::SInstrumentProfile& profile) { Fill(profile); });
        piano = Partition("Piano");
        program = Partition("Program");
        ASSERT_GE(piano, 0);
        ASSERT_GE(program, 0);
        ASSERT_TRUE(AwaitIdle());
    }

    // The sessions made from now on have the replace feature with the scripted dialogs.
    void UseScriptedDialogs()
    {
        Orsk::FileManager::Feature::SBackupServices services;
        services.prompt = &m_prompt;
        m_replaceMaker = std::make_unique<CMaker>(services, m_dialogs);
        m_featureMaker = m_replaceMaker.get();
    }

    // The choice of the instrument's file at that place in the replacement dialog.
    static IReplaceDialogs::SSelection InstrumentFile(const SFileLocation& location)
    {
        IReplaceDialogs::SSelection selection;
        selection.instrumentFile = true;
        selection.location = location;
        return selection;
    }

    virtual const char* ModelKey() const { return "lunder6"; }

    // The instrument's content: the two pianos and three programs.
    virtual void Fill(Sim::SInstrumentProfile& profile)
    {
        int piano = -1;
        for (size_t p = 0; p < profile.partitions.size(); ++p)
            if (profile.partitions[p].name == "Piano")
                piano = static_cast<int>(p);
        for (Sim::SPartitionProfile& partition : profile.partitions) {
            if (partition.name == "Piano") {
                partition.content = {{{0, 0}, Sound("Grand", 1)}, {{0, 1}, Sound("Upright", 2)}};
            } else if (partition.name == "Program") {
                SDepSpec empty;
                empty.status = SDepSpec::STATUS_NONE;
                partition.content = {{{0, 0}, Program("Jazz", {ByName(piano, "Grand"), empty})},
                                     {{0, 1}, Program("Rock", {ByName(piano, "Grand")})},
                                     {{0, 2}, Program("Pop", {ByName(piano, "Upright"), ByName(piano, "Gone")})}};
                for (Sim::SPlacedFile& extra : MorePrograms(piano))
                    partition.content.push_back(std::move(extra));
            }
        }
    }

    // Programs a fixture adds to the three above.
    virtual std::vector<Sim::SPlacedFile> MorePrograms(int) { return {}; }

    static SDepSpec ByName(int partition, const char* name)
    {
        SDepSpec entry;
        entry.status = SDepSpec::STATUS_PRESENT;
        entry.partition = partition;
        entry.SetName(name);
        return entry;
    }

    static Sim::SStoredFile Sound(const std::string& name, uint32_t seed)
    {
        Sim::SStoredFile file;
        file.name = name;
        file.typeCode = 0x75706E6F;  // "upno"
        file.data = SoundData(200, seed);
        file.size = static_cast<uint32_t>(file.data.size());
        return file;
    }

    static Sim::SStoredFile Program(const std::string& name, std::vector<SDepSpec> dependencies)
    {
        Sim::SStoredFile file;
        file.name = name;
        file.typeCode = 0x756C3670;  // "ul6p"
        file.size = 3;
        file.data = {1, 2, 3};
        file.dependencies = std::move(dependencies);
        return file;
    }

    int Partition(const char* name)
    {
        for (int index = 0; index < Commands().GetPartitionCount(); ++index)
            if (Commands().GetPartition(index)->GetName() == name)
                return index;
        return -1;
    }

    CReplace& Feature()
    {
        return dynamic_cast<CReplace&>(*m_manager->GetFeatureHandler().GetFeature(CFeatureHandler::FEATURE_REPLACE));
    }

    bool AwaitIdle()
    {
        return PumpUntil(
            [&] {
                return Feature().GetState() == CReplace::STATE_IDLE &&
                       m_manager->GetState() == Orsk::ProtocolManager::CManager::STATE_IDLE && Commands().IsReady();
            },
            30000);
    }

    std::string Status() { return m_window.m_status[Orsk::ProtocolManager::ICallback::kActivityField].ToStdString(); }

    // The dependency names the instrument keeps for the program at that location.
    std::vector<std::string> StoredNames(Sim::SFileKey key)
    {
        std::vector<std::string> names;
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            if (const Sim::SStoredFile* file = instrument.Content().Find(program, key))
                for (const SDepSpec& entry : file->dependencies)
                    names.push_back(std::to_string(entry.status) + ":" + entry.GetName());
        });
        return names;
    }

    std::vector<std::string> Pianos()
    {
        std::vector<std::string> names;
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            for (const auto& [key, file] : instrument.Content().Files(piano))
                names.push_back(file.name);
        });
        return names;
    }

    // A piano file of the model's kind on the computer, of a piano kind the model keeps in
    // the first bank (the piano partition is bank-locked), or with anotherBank in another of
    // the instrument's banks; of at least size bytes.
    // A variant other than 0 holds other bytes of the same size, kind and version.
    Orsk::FileManager::CLocalFilePtr LocalPiano(const wxString& name, bool anotherBank = false, size_t size = 0,
                                                int variant = 0)
    {
        const int banks = static_cast<int>(Commands().GetPartition(piano)->GetInfo().RealBankCount());
        const Orsk::Product::CFileSpec& spec =
            Orsk::Product::GetProduct()->GetPartition("Piano").GetKinds().GetPrimarySpecs().At(0);
        SContainerFile file;
        file.type = spec.GetType().ToString().ToStdString();
        file.version = std::max(spec.GetMinVersion(), 0);
        const wxString path = m_scratch.Path((variant ? "in" + std::to_string(variant) : std::string("in")) + "/" +
                                             name + ".upno");
        for (int kind = 0; kind < 64; ++kind) {
            file.payload = PianoPayload(kind, size);
            // Two bytes of the data change places: the sum the sound carries stays right.
            if (variant)
                std::swap(file.payload[130], file.payload[130 + static_cast<size_t>(variant)]);
            // The version the instrument reads from the data, where the file is to declare it.
            if (m_declareDataVersion)
                if (const auto facts = Sim::ReadFileFacts(0x75706E6F, Sim::Bytes(file.payload.begin(), file.payload.end()));
                    facts.version)
                    file.version = static_cast<int>(*facts.version);
            WriteContainer(path, file);
            const Orsk::FileManager::CLocalFilePtr local = Orsk::FileManager::CLocalFile::Create(path);
            const int bank = local->GetMetaData()->GetBank();
            if (anotherBank ? bank > 0 && bank < banks : bank == 0)
                return local;
        }
        ADD_FAILURE() << "no piano kind of the bank asked for";
        return Orsk::FileManager::CLocalFile::Create(path);
    }

    CScriptedReplaceDialogs m_dialogs;
    std::unique_ptr<CMaker> m_replaceMaker;
    // LocalPiano declares the version its data holds, as the instrument lists it.
    bool m_declareDataVersion = false;
    int piano = -1;
    int program = -1;
};

} // namespace Sorvel::Test
