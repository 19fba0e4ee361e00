/*
 * Builds the surroundings in which tests ask whether a program bundle fits an instrument: a
 * command holding two partitions, a sound library, a restore and the tree of an extracted bundle.
 * A test first shapes the instrument with the fill and space helpers, then calls MakeBundle, then
 * asks the object Check returns. These helpers all work on the same member objects, and each check
 * gets pointers to them, so a case that follows another in one test has to clear the partition and
 * the tree first.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orsk/filemanager/feature/bundledialog/fit/bankfitcheck.h"
#include "orsk/filemanager/feature/bundle/bundlefiletree.h"
#include "orsk/filemanager/util/transfercheck/irestore.h"
#include "orsk/filemanager/util/soundtransfer/restore.h"
#include "orsk/filemanager/util/soundtransfer/sampleconversion.h"
#include "orsk/product/currentproduct.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "tests/orsk/soundlibrary/libraryfixture.h"
#include "tests/support/containerwriter.h"
#include "tests/support/eventpump.h"
#include "tests/support/partitionscommand.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/scriptedprompt.h"
#include "tests/support/userenvironment.h"

namespace Sorvel::Test {

using namespace Orsk::FileManager;
using namespace Orsk::FileManager::Feature;
using namespace Orsk::FileManager::Feature::BundleDialog;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Orsk::Protocol::FileTransfer::SPartitionInfo;



// These values are partition indexes and must match the order of the AddPartition calls in SetUp.
enum EPartition { PROGRAM = 0, SAMPLES = 1 };
constexpr int32_t kBlock = 1024;

class CBundleLibraryManager : public CCacheFolderManager {
public:
    CBundleLibraryManager(const wxString& folder, CPartitionsCommand& command) : CCacheFolderManager(folder), m_command(command) {}
    ICommandEx* GetCommand() const override { return &m_command; }

private:
    CPartitionsCommand& m_command;
};

// Drops messages and progress, so a test reads the outcome from the restore itself.
class CQuietRestoreOwner : public Util::IRestore {
public:
    void OnRestoreMessage(const wxString&) override {}
    void OnRestoreProgress(int) override {}
};

// A program partition of two banks of 8 locations counted in locations, a sample library
// of 1024-byte blocks, and a sound library that knows one sample the bundles leave out.
class CBundleFitFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Orsk::Product::SelectProduct(Orsk::Product::SCaps{45, 100, 1, 10, 0}), 0);
        m_command.AddPartition("Program", {SPartitionInfo::FLAG_LOCATION_COUNTED, SPartitionInfo::FLAG_DEPENDENCIES},
                               {"A", "B"});
        // GetProperties is copied here, so the new bank sizes count only once SetInfo hands them
        // back.
        SPartitionInfo programs = m_command.GetPartition(PROGRAM)->GetProperties();
        programs.banks[0].size = 8;
        programs.banks[1].size = 8;
        m_command.GetPartition(PROGRAM)->SetInfo(programs);
        m_command.AddPartition("Samp Lib");
        SetSampleSpace(100, 0, 0);
        // The served file has 6 bytes, but the list gives it size_kb 3. The tests expect a need of
        // 3 * 1024 bytes, so the size comes from the list and not from the file.
        m_fixture.ServeFile("Violin.usmp4", "violin");
        m_fixture.Update(true);
        m_library.SetManager(&m_manager);
        m_restore.SetCommand(&m_command);
    }
    void TearDown() override
    {
        // The library must be idle before its manager is taken away. m_manager is declared after
        // m_fixture and so is destroyed first; without the reset the library would keep a pointer
        // to a dead object.
        WaitIdle(m_library);
        m_library.SetManager(nullptr);
        // The wizard asks the process's own library, as the program does; its worker must
        // not outlive the test into the process's end.
        Orsk::SoundLibrary::CSoundLibrary::DestroyInstance();
    }

    void SetSampleSpace(int32_t freeBlocks, int32_t usedBlocks, int32_t deletedBlocks)
    {
        SPartitionInfo info = m_command.GetPartition(SAMPLES)->GetProperties();
        info.eraseBlockSize = kBlock;
        // Usage is counted in blocks, not bytes: 4194304 free blocks of 1024 bytes are 4 GiB, one
        // more than 32 bits can hold.
        info.usage[SPartitionInfo::USAGE_FREE_BLOCKS] = freeBlocks;
        info.usage[SPartitionInfo::USAGE_USED_BLOCKS] = usedBlocks;
        info.usage[SPartitionInfo::USAGE_DELETED_BLOCKS] = deletedBlocks;
        m_command.GetPartition(SAMPLES)->SetInfo(info);
    }
    // The program partition's blocks, where it reports them besides its places.
    void SetProgramSpace(int32_t freeBlocks, int32_t usedBlocks)
    {
        SPartitionInfo info = m_command.GetPartition(PROGRAM)->GetProperties();
        // With a block size set, bytes can run out while places remain: two bundled programs with
        // one free block are 1 KB short, even in an empty bank.
        info.eraseBlockSize = kBlock;
        info.usage[SPartitionInfo::USAGE_FREE_BLOCKS] = freeBlocks;
        info.usage[SPartitionInfo::USAGE_USED_BLOCKS] = usedBlocks;
        m_command.GetPartition(PROGRAM)->SetInfo(info);
    }
    // Programs already on the instrument, in bank at locations 0 to count - 1.
    void FillBank(int bank, int count)
    {
        for (int location = 0; location < count; ++location) {
            // At 100 bytes each program fills one block, so replacing a bank of two gives two
            // blocks back.
            const CFile record(SFileLocation(PROGRAM, bank, location), wxString::Format("Old%d%d", bank, location), 7,
                               100, Orsk::FileStream::STypeCode("ub4p"), wxDateTime((time_t)1700000000), 400, 0, 1, 0);
            // A failed assertion leaves only this helper; the test itself runs on.
            ASSERT_EQ(m_command.GetPartition(PROGRAM)->AddFile(record), 0);
        }
    }
    void AddSample(int location, const wxString& name, int32_t size)
    {
        const CFile record(SFileLocation(SAMPLES, 0, location), name, 1, size, Orsk::FileStream::STypeCode("usmp"),
                           wxDateTime((time_t)1700000000), 400, 0, 1, 0);
        ASSERT_EQ(m_command.GetPartition(SAMPLES)->AddFile(record), 0);
    }
    // An extracted bundle: programs each using the one sample of sampleBytes (none for 0),
    // and extra named entries whose data the bundle leaves out.
    void MakeBundle(int programs, std::size_t sampleBytes, const std::vector<wxString>& missing = {})
    {
        std::vector<CBundleMetaData::SFile> files;
        for (int i = 0; i < programs; ++i) {
            CBundleMetaData::SFile file{wxString::Format("Program/A/Song%d.ub4p", i), {}};
            m_scratch.Write(file.name, "program " + std::to_string(i));
            // With sampleBytes 0 the sample is neither a dependency nor a listed file.
            if (sampleBytes != 0)
                file.dependencies.Add("Samp Lib/0/Strings.usmp4");
            for (const wxString& name : missing)
                file.dependencies.Add(name);
            files.push_back(file);
        }
        if (sampleBytes != 0) {
            // The size need not be a multiple of a block: 3 * 1024 - 10 = 3062 bytes count as
            // three blocks.
            m_scratch.Write("Samp Lib/0/Strings.usmp4", std::string(sampleBytes, 's'));
            files.push_back({"Samp Lib/0/Strings.usmp4", {}});
        }
        // These entries are listed but never written to the scratch folder, which is what makes
        // them missing.
        for (const wxString& name : missing)
            files.push_back({name, {}});
        wxString message;
        ASSERT_EQ(m_tree.BuildFromMetaData(files, m_scratch.GetPath(), message), CBundleFileTree::TREE_OK) << message;
    }
    CBankFitCheck::SSetup Setup(int preferredBank = -1)
    {
        CBankFitCheck::SSetup setup;
        setup.command = &m_command;
        setup.restore = &m_restore;
        setup.library = &m_library;
        setup.tree = &m_tree;
        // A bank of -1 states no preference; one the partition lacks, such as 7, likewise falls
        // back to the first bank with room.
        setup.target = SFileLocation(PROGRAM, preferredBank, -1);
        setup.bundleTitle = "Program Bundle";
        setup.itemTitle = "Program";
        setup.itemNoun = "program";
        return setup;
    }
    CBankFitCheck Check(int preferredBank = -1) { return CBankFitCheck(Setup(preferredBank)); }

    CUserEnvironment m_home;
    CScratchFolder m_scratch;
    CPartitionsCommand m_command;
    CLibraryFixture m_fixture{std::nullopt, ListDocument(R"(
<sound_libraries><lib name="Samples" type="sample"><bank name="Strings" category="1,0">
  <instrument name="Violin"><item version="4.0"><file url="{base}/Violin.usmp4" size_kb="3"/></item></instrument>
</bank></lib></sound_libraries>)")};
    Orsk::SoundLibrary::CSoundLibrary& m_library = m_fixture.Library();
    CBundleLibraryManager m_manager{m_fixture.m_scratch.Path("cache"), m_command};
    CScriptedPrompt m_prompt;
    CQuietRestoreOwner m_owner;
    // Takes the owner, prompt and library declared above it, so they outlive it. Its command is
    // set only in SetUp.
    Util::CRestore m_restore{&m_owner, m_prompt, Util::CreatorOf("Sorvel", 1), &m_library};
    CBundleFileTree m_tree;
};

} // namespace Sorvel::Test
