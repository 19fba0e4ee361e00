/*
 * Supplies test doubles for the features that a feature handler works with. CTestFeature derives
 * from the given feature kind, and the concrete classes turn each entry point into a short text
 * for Entry, which logs it, runs the test's hook and returns m_result for conversion to that
 * kind's result type. CTestMaker creates the doubles, gives them all the same log and remembers
 * each under its flag, so a test can reach it through Made. The features belong to whoever asked
 * for them, and the log, held by reference, has to outlive both them and the maker.
 */
#pragma once

#include <map>
#include <functional>
#include <string>
#include <vector>

#include "orsk/filemanager/feature/featurekinds.h"
#include "orsk/filemanager/feature/ifeaturemaker.h"
#include "orsk/filemanager/feature/backup/backupsettings.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/queueprogress.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "orsk/protocolmanager/featurehandler/featurehandler.h"

namespace Sorvel::Test {

using namespace Orsk::FileManager::Feature;
using Orsk::FileManager::CLocalFileCollection;
using Orsk::FileManager::CLocalFilePtr;
using Orsk::FileManager::ICommandEx;
using Orsk::FileManager::SQueueProgress;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Orsk::Protocol::FileTransfer::SPartitionInfo;
using Orsk::ProtocolManager::CFeatureHandler;

using Log = std::vector<std::string>;

// A feature of one kind that stands in for the real one: it records what reaches it and
// answers its entry points with a result the test chooses. A test may run something inside
// an entry point (as a modal dialog of the feature would let events through).
template <class TKind>
class CTestFeature : public TKind {
public:
    CTestFeature(std::string name, ICommandEx* manager, IFeature* handler, Log& log)
        : TKind(manager, handler), m_name(std::move(name)), m_log(log)
    {
    }
    // Shows in the log when the owner let the feature go; from then on the pointer that Made
    // returns for it must not be used.
    ~CTestFeature() override { Note("deleted"); }

    void OnStateChanged(int, Orsk::FileManager::ICallback::EState, const wxString&) override {}
    void OnOperationStarted(int, Orsk::FileManager::EFileOperation, const wxString&) override {}
    Orsk::Progress::EProgressAnswer OnProgress(int, Orsk::FileManager::EFileOperation, const SQueueProgress&) override
    {
        // The answer is fixed, so a test feature never stops an operation through its progress.
        return Orsk::Progress::PROGRESS_CONTINUE;
    }
    void OnOperationDone(const Orsk::FileManager::SProgressInfo&) override
    {
        if (!m_duringReport)
            return;
        Note("report");
        // Whatever is logged between the two notes happened while the report was still on the
        // stack, which is how a test sees nested events.
        m_duringReport();
        Note("returns from report");
    }
    void OnPartitionUpdated(int, Orsk::FileManager::EResultKind, const SPartitionInfo&,
                            const Orsk::Protocol::FileTransfer::CFileMap&,
                            const wxString&, bool) override
    {
    }
    void OnFileChanged(int, const Orsk::Protocol::FileTransfer::CFile&) override {}
    void OnReady() override { Note("ready"); }
    void OnQueueStarted() override { Note("queue started"); }
    void OnDisconnected() override { Note("disconnected"); }
    void Finish(const wxString& text) override { Note("finish " + text.ToStdString()); }

    // The explicit this-> is needed here and below: the base class depends on TKind, so the
    // compiler would not look there for a plain GetHandler.
    void BeginRun() { this->GetHandler()->Begin(this); }
    bool EndRun() { return this->GetHandler()->End(this); }
    IFeature* Handler() { return this->GetHandler(); }
    ICommandEx* Manager() { return this->GetManager(); }

    // Converted to the result enum of the feature's own kind, so the same number can mean
    // different things for two features.
    int m_result = 0;
    std::function<void()> m_duringEntry;
    // Run inside the session's report of a finished operation (as a box the feature shows
    // there would let events through); the report is noted only with one.
    std::function<void()> m_duringReport;

protected:
    // Logs the call, runs the hook, logs the return. With the name "bank" and the call "bank 3 2"
    // the log gets "bank: bank 3 2" and then "bank: returns from bank 3 2", with anything the hook
    // caused in between. The hook must not destroy the feature, whose members are used after it.
    int Entry(const std::string& call)
    {
        Note(call);
        if (m_duringEntry)
            m_duringEntry();
        Note("returns from " + call);
        // Read after the hook, which can therefore still choose the result of the call it runs in.
        return m_result;
    }
    // The name in front tells the features apart in the shared log, which also keeps the order of
    // events across them.
    void Note(const std::string& what) { m_log.push_back(m_name + ": " + what); }

    std::string m_name;
    Log& m_log;
};

class CTestBackup : public CTestFeature<CBackupFeature> {
public:
    using CTestFeature::CTestFeature;
    EBackupResult Backup() override { return EBackupResult(Entry("backup")); }
    EBackupResult Restore() override { return EBackupResult(Entry("restore")); }
    EBackupResult RestoreFile(const wxString& path) override
    {
        // The path is what separates this line from that of Restore, which is plain "restore".
        return EBackupResult(Entry("restore " + path.ToStdString()));
    }
};

class CTestBundle : public CTestFeature<CBundleFeature> {
public:
    using CTestFeature::CTestFeature;
    EDownloadResult DownloadBundle(CLocalFilePtr bundle, const SFileLocation& target,
                                   CLocalFileCollection& files) override
    {
        // Added before Entry, so the hook already finds the bundle in files, and the caller finds
        // it there whatever m_result says.
        files.Add(bundle);
        return EDownloadResult(
            Entry("download " + std::to_string(target.partition) + " " + bundle->GetFullPath().ToStdString()));
    }
    EUploadResult UploadBundle(const std::vector<SFileLocation>& locations, CLocalFilePtr bundle, int bank) override
    {
        // Logs how many locations there are, not which: two locations and bank 3 give "upload 2
        // <path> 3".
        return EUploadResult(Entry("upload " + std::to_string(locations.size()) + " " +
                                   bundle->GetFullPath().ToStdString() + " " + std::to_string(bank)));
    }
};

class CTestReplace : public CTestFeature<CReplaceFeature> {
public:
    using CTestFeature::CTestFeature;
    EReplaceResult SubstituteOrRelink(const std::vector<SFileLocation>& selection) override
    {
        // The selection must not be empty, as front() is undefined on an empty vector. Only the
        // first location shows in the log.
        return EReplaceResult(Entry("substitute or relink " + std::to_string(selection.front().location)));
    }
    EReplaceResult Relink(const std::vector<SFileLocation>& programs, unsigned row) override
    {
        // The first number is a count here, while in "substitute 5" it is a location: two programs
        // and row 5 give "relink 2 5".
        return EReplaceResult(Entry("relink " + std::to_string(programs.size()) + " " + std::to_string(row)));
    }
    EReplaceResult Substitute(const SFileLocation& location) override
    {
        return EReplaceResult(Entry("substitute " + std::to_string(location.location)));
    }
    EReplaceResult ReplaceWithFile(const SFileLocation& location, CLocalFilePtr file) override
    {
        // The file is dereferenced for its path, so it must not be null.
        return EReplaceResult(
            Entry("replace " + std::to_string(location.location) + " " + file->GetFullPath().ToStdString()));
    }
};

class CTestExport : public CTestFeature<CExportFeature> {
public:
    using CTestFeature::CTestFeature;
    EExportResult Export() override { return EExportResult(Entry("export")); }
};

class CTestConvert : public CTestFeature<CProgramConvertFeature> {
public:
    using CTestFeature::CTestFeature;
    EConvertResult Convert(const std::vector<uint32_t>& partitions) override
    {
        // Partitions 1 and 3 give "convert 2": the count, not the numbers.
        return EConvertResult(Entry("convert " + std::to_string(partitions.size())));
    }
};

class CTestBank : public CTestFeature<CBankFeature> {
public:
    using CTestFeature::CTestFeature;
    EBankResult DownloadBank(const CLocalFileCollection& files, const SFileLocation& target) override
    {
        // Stored before Entry, so GetFiles already gives this call's files while the hook runs.
        m_files = files;
        return EBankResult(Entry("bank " + std::to_string(files.Size()) + " " + std::to_string(target.bank)));
    }
    // Fixed, whatever bank DownloadBank was given as its target.
    int GetSelectedBank() const override { return 4; }
    const CLocalFileCollection& GetFiles() const override { return m_files; }
    // The same collection as GetFiles, so the two cannot be told apart through this feature.
    const CLocalFileCollection& GetSourceFiles() const override { return m_files; }

    CLocalFileCollection m_files;
};

// Makes the test features and keeps what each was made with.
class CTestMaker : public IFeatureMaker {
public:
    explicit CTestMaker(Log& log) : m_log(log) {}

    std::unique_ptr<CBackupFeature> MakeBackup(ICommandEx* manager, IFeature* handler,
                                               const SBackupSettings& settings) override
    {
        // Holds the settings of the latest MakeBackup only; a later connection overwrites them.
        m_settings = settings;
        return Keep<CTestBackup>(CFeatureHandler::FEATURE_BACKUP, "backup", manager, handler);
    }
    std::unique_ptr<CBundleFeature> MakeBundle(ICommandEx* manager, IFeature* handler, bool hasSoundPartitions) override
    {
        m_hasSoundPartitions = hasSoundPartitions;
        return Keep<CTestBundle>(CFeatureHandler::FEATURE_BUNDLE, "bundle", manager, handler);
    }
    std::unique_ptr<CReplaceFeature> MakeReplace(ICommandEx* manager, IFeature* handler) override
    {
        return Keep<CTestReplace>(CFeatureHandler::FEATURE_REPLACE, "replace", manager, handler);
    }
    std::unique_ptr<CExportFeature> MakeExport(ICommandEx* manager, IFeature* handler) override
    {
        return Keep<CTestExport>(CFeatureHandler::FEATURE_EXPORT, "export", manager, handler);
    }
    std::unique_ptr<CProgramConvertFeature> MakeProgramConvert(ICommandEx* manager, IFeature* handler) override
    {
        return Keep<CTestConvert>(CFeatureHandler::FEATURE_PROGRAM_CONVERT, "convert", manager, handler);
    }
    std::unique_ptr<CBankFeature> MakeBank(ICommandEx* manager, IFeature* handler) override
    {
        return Keep<CTestBank>(CFeatureHandler::FEATURE_BANK, "bank", manager, handler);
    }

    // T has to be the exact class that Keep stored, such as CTestBackup for FEATURE_BACKUP. Asking
    // for its base CBackupFeature would cast from void* to a type that was never put in. A flag
    // for which nothing was made gives null.
    template <class T>
    T* Made(uint32_t flag)
    {
        return static_cast<T*>(m_made[flag]);
    }

    // Not owned, and not cleared when a feature is deleted; the next feature made with the same
    // flag replaces the entry.
    std::map<uint32_t, void*> m_made;
    SBackupSettings m_settings;
    bool m_hasSoundPartitions = false;

private:
    template <class T>
    std::unique_ptr<T> Keep(uint32_t flag, const char* name, ICommandEx* manager, IFeature* handler)
    {
        auto feature = std::make_unique<T>(name, manager, handler, m_log);
        // Taken while feature still owns the object; the return hands ownership to the caller.
        m_made[flag] = feature.get();
        return feature;
    }

    Log& m_log;
};

} // namespace Sorvel::Test
