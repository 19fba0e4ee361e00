/*
 * Runs whole bank downloads against a virtual instrument, with a script standing in for the user
 * at the dialog. A test calls StartWith first: it lays out the instrument's files and sets
 * m_partition, which the helpers that write files, build a choice, download and read the
 * instrument depend on. The test then sets m_dialog.m_script, queues the prompt answers it expects
 * and calls DownloadInto, which pumps events until the session is idle. The dialog, the choices
 * and the program converter share one prompt. OnInstrument reads the outcome from the device
 * itself, not from the session's partitions.
 */
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/feature/backup/backupservices.h"
#include "orsk/filemanager/feature/bankdownload/bankdownloadchoice.h"
#include "orsk/filemanager/feature/bankdownload/ibankdownloaddialog.h"
#include "orsk/filemanager/feature/featuremaker.h"
#include "orsk/filemanager/downloadtarget.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/partition.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/partition/filespeclist.h"
#include "orsk/product/spartition.h"
#include "programconverter/service/programconverter.h"
#include "sim/instrumentcontent.h"
#include "sim/virtualinstrument.h"
#include "tests/orsk/filemanager/feature/backupsession.h"
#include "tests/support/containerwriter.h"
#include "tests/support/eventpump.h"
#include "tests/support/recordinglauncher.h"

namespace Sorvel::Test {

using Orsk::FileManager::CLocalFileCollection;
using Orsk::FileManager::ICommand;
using Orsk::FileManager::ICommandEx;
using Orsk::FileManager::SDownloadTarget;
using Orsk::FileManager::Feature::CBankDownloadChoice;
using Orsk::FileManager::Feature::IBankDownloadDialog;
using Orsk::Protocol::FileTransfer::SFileLocation;

// Answers the bank download through the display-free choice the window uses: the script
// looks at the choice and changes it as a user would; false cancels. Download then goes
// through the choice's own confirmation.
class CScriptedBankDialog : public IBankDownloadDialog {
public:
    explicit CScriptedBankDialog(Orsk::Prompt::IPrompt& prompt) : m_prompt(prompt) {}

    bool ChooseBankDownload(ICommandEx& command, const CLocalFileCollection& files, const SRequest& request,
                            SAnswer& answer) override
    {
        // Counted before the script runs, so a cancelled dialog counts as shown too.
        ++m_shown;
        m_request = request;
        CBankDownloadChoice choice(command, m_prompt, request.partition, request.bank, request.noun, false);
        choice.SetSourceFiles(files);
        // The order matters: the script changes the choice first, so the enabled check sees its
        // result, and the confirmation comes last, so a cancelled or disabled download uses up no
        // queued prompt answer. With no script set the dialog cancels. Each refusal leaves the
        // answer untouched.
        if (!m_script || !m_script(choice) || !choice.IsDownloadEnabled() || !choice.ConfirmDownload())
            return false;
        answer.bank = choice.GetSelectedBank();
        answer.replace = choice.IsReplace();
        // These can be fewer than the files passed in, since the choice drops those it knows to be
        // on the instrument.
        answer.files = choice.GetFilesToDownload();
        answer.source = choice.GetFileList().GetSource();
        return true;
    }

    Orsk::Prompt::IPrompt& m_prompt;
    // Called once per dialog and kept afterwards, so it answers later downloads too until a test
    // replaces it.
    std::function<bool(CBankDownloadChoice&)> m_script;
    SRequest m_request;
    int m_shown = 0;
};

// name → "bank/location" of every file of a partition of the instrument.
using Placed = std::map<std::string, std::string>;

class CBankSession : public testing::Test, public CBackupSession {
protected:
    CBankSession()
    {
        // The services hold plain pointers to this fixture's prompt and dialog, so the feature
        // maker must not be used after the fixture is gone.
        Orsk::FileManager::Feature::SBackupServices services;
        services.prompt = &m_prompt;
        services.bankDialog = &m_dialog;
        m_maker = std::make_unique<Orsk::FileManager::Feature::CFeatureMaker>(services);
        m_featureMaker = m_maker.get();
        // The converter is one instance for the whole process, so each fixture puts its own prompt
        // and launcher in place of those of the test before.
        programConverter::CProgramConverter::GetInstance().SetPrompt(m_prompt);
        programConverter::CProgramConverter::GetInstance().SetLauncher(m_launcher);
    }

    enum ECounting { AS_THE_MODEL_COUNTS, IN_BYTES };

    // A model's instrument whose partition of that name holds the files given by bank; one
    // counted in bytes also has the download check the room its files take.
    void StartWith(std::string_view model, const std::string& partition, const std::vector<int>& filesPerBank,
                   ECounting counting = AS_THE_MODEL_COUNTS)
    {
        Start(model, [&](Sim::SInstrumentProfile& profile) {
            for (Sim::SPartitionProfile& layout : profile.partitions) {
                if (layout.name != partition)
                    continue;
                if (counting == IN_BYTES)
                    layout.flags[Sim::SPartitionProfile::FLAG_BASIC_10] = false;
                // The model's own files go, so the partition holds just the files asked for; other
                // partitions keep theirs.
                layout.content.clear();
                for (size_t bank = 0; bank < filesPerBank.size(); ++bank)
                    for (int location = 0; location < filesPerBank[bank]; ++location) {
                        Sim::SPlacedFile placed;
                        placed.key = {static_cast<int32_t>(bank), location};
                        placed.file.name = "Old " + std::to_string(bank) + "-" + std::to_string(location);
                        // The second argument tells the files apart: {2, 3} gives 0, 1, 16, 17 and
                        // 18. From location 16 on it would repeat the values of the next bank.
                        placed.file.data = Sim::Bytes(300, static_cast<uint8_t>(bank * 16 + location));
                        placed.file.size = 300;
                        layout.content.push_back(placed);
                    }
            }
        });
        // Looked up only after Start, because the index comes from the running session's
        // partitions. A failed assertion leaves StartWith alone, not the test that called it.
        m_partition = Index(partition);
        ASSERT_GE(m_partition, 0);
    }

    int Index(const std::string& name) const
    {
        for (int index = 0; index < Commands().GetPartitionCount(); ++index)
            if (Commands().GetPartition(index)->GetName() == name)
                return index;
        return -1;
    }

    // Writes a file of the partition's own kind recording bank and location.
    wxString File(const wxString& relative, int bank, int location, size_t size = 40)
    {
        const Orsk::Product::CFileSpec& spec =
            Orsk::Product::GetProduct()->GetPartitionByIndex(static_cast<unsigned>(m_partition)).GetKinds().GetPrimarySpecs().At(0);
        SContainerFile file;
        file.type = spec.GetType().ToString().ToStdString();
        file.bank = bank;
        file.location = location;
        // A negative minimum version is written as 0.
        file.version = std::max(spec.GetMinVersion(), 0);
        // The path leads the payload, so files of equal size still differ in content. "set/New 1"
        // with the default size gives 9 + 40 = 49 bytes.
        file.payload = relative.ToStdString() + std::string(size, 'x');
        const wxString path = m_scratch.Path(relative + "." + spec.GetExtension());
        WriteContainer(path, file);
        return path;
    }

    // count files named prefix1, prefix2, ... in the folder, recording bank (location i).
    CLocalFileCollection Folder(const wxString& folder, const wxString& prefix, int count, int bank)
    {
        // Names count from 1 but locations from 0: prefix3 records location 2.
        for (int i = 1; i <= count; ++i)
            File(folder + "/" + prefix + wxString::Format("%d", i), bank, i - 1);
        CLocalFileCollection files;
        files.AddPath(m_scratch.Path(folder), CLocalFileCollection::ADD_TREE);
        return files;
    }

    CBankDownloadChoice Choice(const CLocalFileCollection& files, int bank = 0)
    {
        // The noun is "program" whatever partition StartWith was given.
        CBankDownloadChoice choice(Commands(), m_prompt, static_cast<unsigned>(m_partition), bank, "program", false);
        choice.SetSourceFiles(files);
        return choice;
    }

    // Runs the protocol manager's download of a collection (as a drop of a folder does)
    // into the bank, until the session is idle again.
    void DownloadInto(int bank, const CLocalFileCollection& files)
    {
        // The bank is just where the dialog opens; the script may select another row. Location -1
        // names no place within the bank.
        Commands().DownloadFiles(SDownloadTarget(SFileLocation(m_partition, bank, -1)), files, ICommand::REPLACE_ASK);
        ASSERT_TRUE(PumpUntil(
            [&] {
                // DownloadFiles returns before the run is over, so both the manager and its
                // commands must have settled before the instrument is read.
                return m_manager->GetState() == Orsk::ProtocolManager::CManager::STATE_IDLE && Commands().IsReady();
            },
            30000));
    }

    Placed OnInstrument()
    {
        Placed placed;
        m_device->Access([&](Sim::CVirtualInstrument& instrument) {
            // Keyed by name alone: of two files with the same name in different banks, only the
            // last one visited remains.
            for (const auto& [key, file] : instrument.Content().Files(m_partition))
                placed[file.name] = std::to_string(key.bank) + "/" + std::to_string(key.location);
        });
        return placed;
    }

    // The names of the instrument's files in the bank.
    std::set<std::string> InBank(int bank)
    {
        std::set<std::string> names;
        // The whole number before the slash is compared, so "12/3" belongs to bank 12 and not to
        // bank 1.
        for (const auto& [name, where] : OnInstrument())
            if (where.substr(0, where.find('/')) == std::to_string(bank))
                names.insert(name);
        return names;
    }

    CRecordingLauncher m_launcher;
    // m_prompt belongs to a base class, so it already exists when the dialog binds to it.
    CScriptedBankDialog m_dialog{m_prompt};
    int m_partition = -1;
};

} // namespace Sorvel::Test
