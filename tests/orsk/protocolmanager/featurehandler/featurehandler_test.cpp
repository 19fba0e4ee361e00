/*
 * Exercises the handler that owns the session's features: which ones a mask makes, how calls reach
 * them and how their reports return. The fixture joins a real CFeatureHandler to test doubles for
 * the session, the commands and the maker. Session and features write to one log, so a test can
 * check the order of events across objects. A typical test calls Connect to make the features,
 * then uses an entry point or a feature's BeginRun and EndRun, and compares what Take returns.
 * Take empties the log, so each comparison covers what came since the last.
 */
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/datetime.h>

#include "orsk/filemanager/feature/featurekinds.h"
#include "orsk/filemanager/feature/ifeaturemaker.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/queueprogress.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "orsk/protocolmanager/featurehandler/featurehandler.h"
#include "orsk/protocolmanager/featurehandler/ifeaturehandler.h"
#include "orsk/protocolmanager/requestqueue/queuefailure.h"
#include "tests/orsk/protocolmanager/testfeatures.h"
#include "tests/support/partitionscommand.h"

using namespace Orsk::FileManager::Feature;
using Orsk::FileManager::CLocalFileCollection;
using Orsk::FileManager::CLocalFilePtr;
using Orsk::FileManager::ICommandEx;
using Orsk::FileManager::SQueueProgress;
using Orsk::Protocol::FileTransfer::SFileLocation;
using Orsk::Protocol::FileTransfer::SPartitionInfo;
using Orsk::ProtocolManager::CFeatureHandler;
using Orsk::ProtocolManager::IFeatureHandler;
using testing::ElementsAre;

namespace {

using Sorvel::Test::CTestMaker;
using Sorvel::Test::CTestBackup;
using Sorvel::Test::CTestBundle;
using Sorvel::Test::CTestReplace;
using Sorvel::Test::CTestExport;
using Sorvel::Test::CTestConvert;
using Sorvel::Test::CTestBank;
using Log = Sorvel::Test::Log;

// The session's side of the reports; it notes which feature was active when each report
// arrived.
class CSession : public IFeatureHandler {
public:
    explicit CSession(Log& log) : m_log(log) {}

    void OnFeatureStarting(int flag) override { Note("starting " + std::to_string(flag)); }
    bool OnFeatureReady(int flag) override
    {
        // Logged before the answer is given, whatever the answer is: a "ready" line proves that
        // the session was asked, not that it announced anything.
        Note("ready " + std::to_string(flag));
        return m_connected;
    }
    void ShowStatus(const wxString& text) override { Note("status " + text.ToStdString()); }
    void ShowError(const wxString& text, const wxString& title) override
    {
        Note("error " + text.ToStdString() + " / " + title.ToStdString());
    }
    void SetProgressMode(bool measurable) override { Note(measurable ? "measurable" : "not measurable"); }
    void RefreshLocations(const std::vector<SFileLocation>& locations) override
    {
        Note("refresh " + std::to_string(locations.size()));
    }
    Orsk::Progress::EProgressAnswer OnFeatureProgress(const SQueueProgress& progress) override
    {
        Note("progress " + std::to_string(static_cast<int>(progress.overallPercent)));
        return m_answer;
    }

    // Set after construction, because the handler's constructor already needs the session. While
    // it is null, as in the mask test, no entry gets the "(busy)" mark.
    CFeatureHandler* m_handler = nullptr;
    // What OnFeatureReady answers; the handler passes it on as the result of a feature's EndRun.
    bool m_connected = true;
    Orsk::Progress::EProgressAnswer m_answer = Orsk::Progress::PROGRESS_CONTINUE;

private:
    void Note(const std::string& what)
    {
        // The handler is asked at the moment of the report, so the mark shows whether the active
        // flag was set before or after it: "session: starting 32" without the mark means that
        // feature 32 was not yet active.
        m_log.push_back("session: " + what + (m_handler && m_handler->IsAnyActive() ? " (busy)" : ""));
    }

    // Borrowed: the log must be built before the session and outlive it.
    Log& m_log;
};

// A model with the given partitions, listed by the instrument in this order; each name
// with whether backups include it.
class CTestModel : public Orsk::Product::CProductBase {
public:
    CTestModel(std::initializer_list<std::pair<const char*, bool>> partitions)
        : CProductBase("Test Model", Orsk::Product::SCaps{})
    {
        SetBackupKind("utbackup", "Test Model Backup");
        wxArrayString listed;
        int32_t id = 0;
        for (const auto& [name, backedUp] : partitions) {
            // Ids count up from 0 in the order of the list, so {"Piano", "Program"} gets 0 and 1,
            // the same order in which the fixture adds the partitions to the command object.
            auto& partition = AddNewPartition<Orsk::Product::SPartition>(id++, name, "file");
            partition.GetFlags().backedUp = backedUp;
            listed.Add(name);
        }
        // Comes after the loop because it takes the complete list of names.
        UpdatePartitionIndex(listed);
    }
};

// Gives a fixed working folder, so that the folder in the backup settings can be compared with a
// known text.
class CCommands : public Sorvel::Test::CPartitionsCommand {
public:
    wxString GetWorkingFolder() override { return "/home/user/Sorvel"; }
};

class FeatureHandlerTest : public testing::Test {
protected:
    // Passing the addresses of the session and the maker is sound because both are declared above
    // the handler and so are already built.
    explicit FeatureHandlerTest(uint32_t mask = CFeatureHandler::FEATURE_ALL) : m_handler(mask, &m_session, &m_maker)
    {
        m_session.m_handler = &m_handler;
        m_commands.AddPartition("Piano");
        m_commands.AddPartition("Program");
    }
    void Connect() { m_handler.CreateFeatures(m_commands, m_model); }
    // Call it after Connect, with a flag of the mask and the test type made for that flag: the
    // pointer is dereferenced without a check, and the reference is good only while the feature
    // lives.
    template <class T>
    T& Feature(uint32_t flag)
    {
        return *m_maker.Made<T>(flag);
    }
    // Hands the entries out and leaves an empty log behind, so a bare Take() is the way to forget
    // what the preparation of a test has logged.
    Log Take() { return std::exchange(m_log, {}); }

    // The order of these members matters. They are destroyed from the bottom up, so the handler
    // goes first, and the features that go with it can still write their "deleted" entries to a
    // log that exists.
    Log m_log;
    CSession m_session{m_log};
    CTestMaker m_maker{m_log};
    CCommands m_commands;
    CTestModel m_model{{"Piano", true}, {"Program", true}};
    CFeatureHandler m_handler;
};

} // namespace

TEST_F(FeatureHandlerTest, AllSixFeaturesAreMadeForTheConnectionWithWhatTheyNeed)
{
    EXPECT_EQ(m_handler.GetFeature(CFeatureHandler::FEATURE_BACKUP), nullptr) << "nothing before the connection";
    Connect();
    EXPECT_EQ(m_maker.m_made.size(), 6u);
    EXPECT_EQ(m_handler.GetFeature(CFeatureHandler::FEATURE_NONE), nullptr);
    // Walks the six single-bit flags 2, 4, 8, 16, 32 and 64. For each the handler must give back
    // the very object that the maker made, not just something that is not null.
    for (uint32_t flag = 2; flag <= 64; flag <<= 1) {
        EXPECT_TRUE(m_handler.IsEnabled(flag)) << flag;
        EXPECT_EQ(m_handler.GetFeature(flag), m_maker.m_made[flag]) << flag;
    }
    // 3 has two bits set (1 and 2) and 128 lies above the highest flag, so neither names one
    // feature and both give null.
    EXPECT_EQ(m_handler.GetFeature(3), nullptr) << "not one kind";
    EXPECT_EQ(m_handler.GetFeature(128), nullptr);
    EXPECT_FALSE(m_handler.IsAnyActive());

    auto& backup = Feature<CTestBackup>(CFeatureHandler::FEATURE_BACKUP);
    EXPECT_EQ(backup.Manager(), &m_commands);
    EXPECT_EQ(backup.Handler(), &m_handler);
    EXPECT_TRUE(m_maker.m_hasSoundPartitions) << "the model has a \"Piano\" partition";
    EXPECT_EQ(m_maker.m_settings.folder, "/home/user/Sorvel");
    EXPECT_EQ(m_maker.m_settings.extension, "utbackup");
    EXPECT_EQ(m_maker.m_settings.typeName, "Test Model Backup");
    // The name carries the current date here, so just its fixed ends are compared; "Backup 20"
    // fits the years 2000 to 2099. The exact name is checked with a given day in
    // BackupSettingsTest.
    EXPECT_TRUE(m_maker.m_settings.fileName.StartsWith("Backup 20"));
    EXPECT_TRUE(m_maker.m_settings.fileName.EndsWith(".utbackup"));
    EXPECT_EQ(m_maker.m_settings.partitions.size(), 2u);

    m_handler.DestroyFeatures();
    EXPECT_EQ(m_handler.GetFeature(CFeatureHandler::FEATURE_BACKUP), nullptr);
    // Each feature logs an entry that ends in "deleted" as it is destroyed. Six of them show that
    // DestroyFeatures ended the objects themselves and did not merely hide them from GetFeature.
    EXPECT_EQ(std::count_if(m_log.begin(), m_log.end(), [](const std::string& e) { return e.ends_with("deleted"); }),
              6);
}

TEST(FeatureHandlerMaskTest, OnlyTheFeaturesOfTheMaskAreMade)
{
    struct SCase {
        uint32_t mask;
        bool withMaker;
        std::vector<uint32_t> made;
    };
    // The flags in the last column stand in rising order, as the loop below collects them: bundle
    // and bank give 4 and 64. FEATURE_NONE adds no feature to a mask, and a full mask without a
    // maker makes none.
    const SCase cases[] = {
        {CFeatureHandler::FEATURE_BACKUP, true, {2}},
        {CFeatureHandler::FEATURE_BUNDLE | CFeatureHandler::FEATURE_BANK, true, {4, 64}},
        {CFeatureHandler::FEATURE_NONE | CFeatureHandler::FEATURE_EXPORT, true, {16}},
        {0, true, {}},
        {CFeatureHandler::FEATURE_ALL, false, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.mask);
        Log log;
        CSession session(log);
        CTestMaker maker(log);
        CFeatureHandler handler(c.mask, &session, c.withMaker ? &maker : nullptr);
        CCommands commands;
        CTestModel model{{"Program", true}};
        handler.CreateFeatures(commands, model);
        std::vector<uint32_t> made;
        for (uint32_t flag = 1; flag <= 64; flag <<= 1) {
            // IsEnabled answers from the mask alone: in the last case it is true for flags 2 to 64
            // although no feature exists, so a caller still has to check GetFeature for null.
            EXPECT_EQ(handler.IsEnabled(flag), (c.mask & flag) != 0) << flag;
            if (handler.GetFeature(flag))
                made.push_back(flag);
        }
        EXPECT_EQ(made, c.made);
        EXPECT_FALSE(maker.m_hasSoundPartitions);
    }
}

TEST_F(FeatureHandlerTest, EachEntryPointReachesItsFeatureAndAnswersItsResult)
{
    Connect();
    const CLocalFilePtr file = Orsk::FileManager::CLocalFile::Create("/tmp/set.ul5pbundle");
    const SFileLocation target(1, 2, 3);
    const std::vector<SFileLocation> two = {target, SFileLocation(1, 2, 4)};
    CLocalFileCollection files;
    struct SCase {
        uint32_t flag;
        std::function<int()> call;
        std::string feature, reached;
    };
    // The expected text echoes arguments, so a dropped or mixed-up one shows: UploadBundle(two,
    // file, 2) has to log the file's path and end in 2. DownloadBank is missing here because it
    // answers a bool and has its own test.
    const SCase cases[] = {
        {CFeatureHandler::FEATURE_BACKUP, [&] { return m_handler.Backup(); }, "backup", "backup"},
        {CFeatureHandler::FEATURE_BACKUP, [&] { return m_handler.Restore(); }, "backup", "restore"},
        {CFeatureHandler::FEATURE_BACKUP, [&] { return m_handler.RestoreFile("/tmp/a.utbackup"); }, "backup",
         "restore /tmp/a.utbackup"},
        {CFeatureHandler::FEATURE_BUNDLE, [&] { return m_handler.DownloadBundle(file, target, files); }, "bundle",
         "download 1 /tmp/set.ul5pbundle"},
        {CFeatureHandler::FEATURE_BUNDLE, [&] { return m_handler.UploadBundle(two, file, 2); }, "bundle",
         "upload 2 /tmp/set.ul5pbundle 2"},
        {CFeatureHandler::FEATURE_REPLACE, [&] { return m_handler.SubstituteOrRelink({target}); }, "replace",
         "substitute or relink 3"},
        {CFeatureHandler::FEATURE_REPLACE, [&] { return m_handler.Relink(two, 1); }, "replace", "relink 2 1"},
        {CFeatureHandler::FEATURE_REPLACE, [&] { return m_handler.Substitute(target); }, "replace", "substitute 3"},
        {CFeatureHandler::FEATURE_REPLACE, [&] { return m_handler.ReplaceWithFile(target, file); }, "replace",
         "replace 3 /tmp/set.ul5pbundle"},
        {CFeatureHandler::FEATURE_EXPORT, [&] { return m_handler.ExportSoundLists(); }, "export", "export"},
        {CFeatureHandler::FEATURE_PROGRAM_CONVERT, [&] { return m_handler.ConvertPrograms({0, 1, 2}); }, "convert",
         "convert 3"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.reached);
        // Started, and the last answer every kind has.
        for (int result : {0, 3}) {
            // The table does not name the C++ type behind a case, so all five features get the
            // result, and whichever one is called returns it.
            Feature<CTestBackup>(CFeatureHandler::FEATURE_BACKUP).m_result = result;
            Feature<CTestBundle>(CFeatureHandler::FEATURE_BUNDLE).m_result = result;
            Feature<CTestReplace>(CFeatureHandler::FEATURE_REPLACE).m_result = result;
            Feature<CTestExport>(CFeatureHandler::FEATURE_EXPORT).m_result = result;
            Feature<CTestConvert>(CFeatureHandler::FEATURE_PROGRAM_CONVERT).m_result = result;
            EXPECT_EQ(c.call(), result);
            // Exactly two entries may appear. They show that the feature ran to its end before the
            // entry point returned, and that neither the session nor another feature logged
            // anything.
            EXPECT_THAT(Take(), ElementsAre(c.feature + ": " + c.reached, c.feature + ": returns from " + c.reached));
        }
    }
    // The DownloadBundle case runs twice, with result 0 and with result 3, on this same
    // collection; the two files are what both runs left in it.
    EXPECT_EQ(files.Size(), 2u) << "the bundle filled the caller's collection";
}

TEST_F(FeatureHandlerTest, TheBankFeatureLeavesItsFilesToTheCallerOnlyWhenAskedTo)
{
    Connect();
    auto& bank = Feature<CTestBank>(CFeatureHandler::FEATURE_BANK);
    CLocalFileCollection files;
    files.Add(Orsk::FileManager::CLocalFile::Create("/tmp/a.upno"));
    // Of the three answers just BANK_ADD_FILES turns into true; a refusal looks to the caller like
    // a finished download, since in both cases there is nothing left to add.
    const std::pair<int, bool> answers[] = {
        {CBankFeature::BANK_DONE, false}, {CBankFeature::BANK_ADD_FILES, true}, {CBankFeature::BANK_REFUSED, false}};
    for (const auto& [result, addFiles] : answers) {
        bank.m_result = result;
        EXPECT_EQ(m_handler.DownloadBank(files, SFileLocation(0, 5, -1)), addFiles) << result;
    }
    // The log still holds all three calls, and its first entry belongs to the first of them. The
    // selected bank, 4, differs from the bank 5 passed in, so it cannot be an echo of the
    // argument.
    EXPECT_EQ(m_log.front(), "bank: bank 1 5");
    EXPECT_EQ(m_handler.GetSelectedBank(), 4);
    EXPECT_EQ(m_handler.GetBankFiles().Size(), 1u);
}

// Before the first synchronisation, after a disconnection, or outside the mask, a feature
// does not exist: every entry point answers that it is unavailable and touches nothing.
TEST_F(FeatureHandlerTest, AFeatureThatDoesNotExistIsUnavailable)
{
    const CLocalFilePtr file = Orsk::FileManager::CLocalFile::Create("/tmp/set.ul5pbundle");
    CLocalFileCollection files;
    files.Add(file);
    const SFileLocation target(1, 2, 3);
    // Runs twice, before any feature exists and after they have gone, and expects the same from
    // both states. Its last check needs an empty log at the start, which is why the caller takes
    // the log before the second run.
    auto expectUnavailable = [&] {
        EXPECT_EQ(m_handler.Backup(), CBackupFeature::BACKUP_UNAVAILABLE);
        EXPECT_EQ(m_handler.Restore(), CBackupFeature::BACKUP_UNAVAILABLE);
        EXPECT_EQ(m_handler.RestoreFile("/tmp/a.utbackup"), CBackupFeature::BACKUP_UNAVAILABLE);
        EXPECT_EQ(m_handler.DownloadBundle(file, target, files), CBundleFeature::DOWNLOAD_UNAVAILABLE);
        EXPECT_EQ(m_handler.UploadBundle({target}, file, -1), CBundleFeature::UPLOAD_UNAVAILABLE);
        EXPECT_EQ(m_handler.SubstituteOrRelink({target}), CReplaceFeature::REPLACE_UNAVAILABLE);
        EXPECT_EQ(m_handler.Relink({target}, 0), CReplaceFeature::REPLACE_UNAVAILABLE);
        EXPECT_EQ(m_handler.Substitute(target), CReplaceFeature::REPLACE_UNAVAILABLE);
        EXPECT_EQ(m_handler.ReplaceWithFile(target, file), CReplaceFeature::REPLACE_UNAVAILABLE);
        EXPECT_EQ(m_handler.ExportSoundLists(), CExportFeature::EXPORT_UNAVAILABLE);
        EXPECT_EQ(m_handler.ConvertPrograms({0}), CProgramConvertFeature::CONVERT_UNAVAILABLE);
        EXPECT_FALSE(m_handler.DownloadBank(files, target)) << "not the bank feature's \"add the files\"";
        EXPECT_EQ(m_handler.GetSelectedBank(), -1);
        EXPECT_EQ(m_handler.GetBankFiles().Size(), 0u);
        EXPECT_EQ(m_handler.GetActiveFeature(), nullptr);
        EXPECT_FALSE(m_handler.NotifyReady());
        EXPECT_FALSE(m_handler.NotifyQueueStarted());
        m_handler.NotifyFailure({"Unable to download", "Download Failed", "Busy"});
        m_handler.EndFeatures();
        EXPECT_TRUE(Take().empty());
    };
    {
        SCOPED_TRACE("before the first synchronisation");
        expectUnavailable();
    }
    Connect();
    // The feature is running when the connection ends, so the second round also shows that no
    // active flag survives EndFeatures.
    Feature<CTestBackup>(CFeatureHandler::FEATURE_BACKUP).BeginRun();
    m_handler.EndFeatures();
    Take();
    {
        SCOPED_TRACE("after the disconnection");
        expectUnavailable();
    }
    // Still just the file added at the top: neither round of DownloadBundle and DownloadBank calls
    // has changed the collection.
    EXPECT_EQ(files.Size(), 1u);
}

// Begin tells the session first and then marks the feature; End unmarks it first, so that
// the session's "ready" no longer goes to the feature that ends.
TEST_F(FeatureHandlerTest, ARunIsAnnouncedBeforeAndEndedBeforeTheSessionHears)
{
    Connect();
    auto& convert = Feature<CTestConvert>(CFeatureHandler::FEATURE_PROGRAM_CONVERT);
    convert.BeginRun();
    EXPECT_EQ(m_handler.GetActiveFeature(), &convert);
    EXPECT_TRUE(convert.EndRun()) << "the session's answer: it announced ready";
    EXPECT_EQ(m_handler.GetActiveFeature(), nullptr);
    m_session.m_connected = false;
    convert.BeginRun();
    EXPECT_FALSE(convert.EndRun()) << "the instrument has gone: nothing was announced";
    // None of the four entries carries "(busy)". Were the feature marked before the session heard
    // of the start, the first would read "session: starting 32 (busy)".
    EXPECT_THAT(Take(), ElementsAre("session: starting 32", "session: ready 32", "session: starting 32",
                                    "session: ready 32"))
        << "no report found the feature active";
}

TEST_F(FeatureHandlerTest, TheActiveFeatureHearsTheSessionAndItsReportsReachTheSession)
{
    Connect();
    auto& bundle = Feature<CTestBundle>(CFeatureHandler::FEATURE_BUNDLE);
    // No feature runs yet, so there is nobody to tell and the answer is false; after BeginRun the
    // same call answers true.
    EXPECT_FALSE(m_handler.NotifyReady());
    bundle.BeginRun();
    Take();
    EXPECT_TRUE(m_handler.NotifyQueueStarted());
    EXPECT_TRUE(m_handler.NotifyReady());
    IFeature& reports = *bundle.Handler();
    reports.SetStatusText(&bundle, "Downloading bundle...");
    // Of the three errors only the last reaches the session: one without a text or without a title
    // is dropped, so the expected list below holds a single error entry.
    reports.ShowError(&bundle, "", "Bundle Download Failed");
    reports.ShowError(&bundle, "Unable to open the bundle", "");
    reports.ShowError(&bundle, "Unable to open the bundle", "Bundle Download Failed");
    reports.SetProgressMode(&bundle, true);
    reports.RefreshLocations(&bundle, {SFileLocation(1, 0, 0), SFileLocation(1, 0, 1)});
    SQueueProgress progress;
    progress.overallPercent = 42;
    EXPECT_EQ(reports.Progress(&bundle, progress), Orsk::Progress::PROGRESS_CONTINUE);
    // The session's answer has to come back through the handler unchanged, because this is how a
    // cancel reaches the feature that reports its progress.
    m_session.m_answer = Orsk::Progress::PROGRESS_CANCEL;
    EXPECT_EQ(reports.Progress(&bundle, progress), Orsk::Progress::PROGRESS_CANCEL);
    EXPECT_THAT(Take(), ElementsAre("bundle: queue started", "bundle: ready",
                                    "session: status Downloading bundle... (busy)",
                                    "session: error Unable to open the bundle / Bundle Download Failed (busy)",
                                    "session: measurable (busy)", "session: refresh 2 (busy)",
                                    "session: progress 42 (busy)", "session: progress 42 (busy)"));
}

// Two runs at once (one began before the other ended): the lower flag is the active one,
// a failure reaches both, the disconnection only the active one.
TEST_F(FeatureHandlerTest, OfTwoRunningFeaturesTheLowerFlagIsActive)
{
    Connect();
    auto& bundle = Feature<CTestBundle>(CFeatureHandler::FEATURE_BUNDLE);
    auto& replace = Feature<CTestReplace>(CFeatureHandler::FEATURE_REPLACE);
    // Replace (flag 8) starts before bundle (flag 4), so bundle can be the active one by its lower
    // flag and not by having started first.
    replace.BeginRun();
    bundle.BeginRun();
    EXPECT_EQ(m_handler.GetActiveFeature(), &bundle);
    Take();
    m_handler.NotifyFailure({"Unable to delete: Busy", "Delete Failed", "The instrument is busy"});
    m_handler.EndFeatures();
    const Log log = Take();
    // Compares the first three entries alone, since the deletions of the features follow them in
    // the log. The failure goes to the features in the order of their flags, 4 before 8.
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 3),
              (Log{"bundle: finish Unable to delete: Busy", "replace: finish Unable to delete: Busy",
                   "bundle: disconnected"}));
    EXPECT_EQ(std::count(log.begin(), log.end(), "replace: disconnected"), 0);
    EXPECT_EQ(m_handler.GetActiveFeature(), nullptr);
    EXPECT_EQ(m_handler.GetFeature(CFeatureHandler::FEATURE_BUNDLE), nullptr);
}

// The instrument goes while a feature's entry point shows a modal dialog: the feature is
// deleted only once its call has returned.
TEST_F(FeatureHandlerTest, AFeatureDeletedDuringItsOwnCallGoesWhenTheCallReturns)
{
    Connect();
    auto& backup = Feature<CTestBackup>(CFeatureHandler::FEATURE_BACKUP);
    // Runs inside the call of Backup(), in place of a dialog. The reference to the feature stays
    // good after EndFeatures because the handler keeps the object until that call has returned,
    // although GetFeature already gives null.
    backup.m_duringEntry = [&] {
        backup.BeginRun();
        m_handler.EndFeatures();
        EXPECT_EQ(m_handler.GetFeature(CFeatureHandler::FEATURE_BACKUP), nullptr);
        EXPECT_FALSE(backup.EndRun()) << "a feature that has gone reports to no one";
    };
    Take();
    EXPECT_EQ(m_handler.Backup(), CBackupFeature::BACKUP_STARTED);
    const Log log = Take();
    // Gives the position of an entry, or the size of the log if it is missing. A missing "deleted"
    // would therefore pass as the latest entry; the third comparison below rules that out.
    const auto at = [&](const std::string& entry) { return std::find(log.begin(), log.end(), entry) - log.begin(); };
    EXPECT_LT(at("backup: disconnected"), at("backup: returns from backup"));
    EXPECT_LT(at("backup: returns from backup"), at("backup: deleted"));
    EXPECT_LT(at("backup: deleted"), static_cast<std::ptrdiff_t>(log.size()));
    EXPECT_EQ(std::count(log.begin(), log.end(), "session: ready 2"), 0);
}

TEST_F(FeatureHandlerTest, AFeatureThatRunsSurvivesASecondSynchronisation)
{
    Connect();
    auto* backup = m_handler.GetFeature(CFeatureHandler::FEATURE_BACKUP);
    Feature<CTestBackup>(CFeatureHandler::FEATURE_BACKUP).BeginRun();
    // A second synchronisation calls CreateFeatures again. The running feature must remain the
    // same object, still active, since its run goes on across the call.
    Connect();
    EXPECT_EQ(m_handler.GetFeature(CFeatureHandler::FEATURE_BACKUP), backup);
    EXPECT_EQ(m_handler.GetActiveFeature(), backup);
    EXPECT_EQ(std::count_if(m_log.begin(), m_log.end(), [](const std::string& e) { return e.ends_with("deleted"); }),
              0);
}

TEST(BackupSettingsTest, TheArchiveNameAndTheBackedUpPartitions)
{
    CCommands commands;
    using F = SPartitionInfo::EFlag;
    commands.AddPartition("Piano", {F::FLAG_TIME_COMPARE});
    commands.AddPartition("Program", {F::FLAG_TIME_COMPARE, F::FLAG_DUPLICATE_NAMES});
    commands.AddPartition("Settings", {F::FLAG_TIME_COMPARE});
    commands.AddPartition("Live");
    // A single-digit day shows the padding: 9 becomes "09" in the file name, and December becomes
    // "12" although wxDateTime numbers its months from 0.
    const wxDateTime day(9, wxDateTime::Dec, 2026, 23, 59);
    const CTestModel model{{"Piano", true}, {"Program", true}, {"Settings", false}, {"Live", true}};
    const SBackupSettings settings = CFeatureHandler::MakeBackupSettings(commands, model, day);
    EXPECT_EQ(settings.fileName, "Backup 2026-12-09.utbackup");
    std::vector<std::pair<int, bool>> partitions;
    for (const auto& entry : settings.partitions)
        partitions.emplace_back(entry.index, entry.fullRestore);
    // Piano (0) has the time flag and unique names, so it needs no full restore. Program (1)
    // allows duplicate names and Live (3) has no time flag, so both do. Settings (2) is not backed
    // up and is left out, yet Live keeps index 3: the indices are the instrument's, not positions
    // in this list.
    EXPECT_EQ(partitions, (std::vector<std::pair<int, bool>>{{0, false}, {1, true}, {3, true}}))
        << "compared file by file only where files are told apart by time and names are unique";

    // The instrument still lists four partitions; it is the model's flags that leave the list
    // empty.
    const CTestModel nothingBackedUp{{"Piano", false}, {"Program", false}};
    EXPECT_TRUE(CFeatureHandler::MakeBackupSettings(commands, nothingBackedUp, day).partitions.empty());
}
