// The runner's drain rules, with entries that play a script.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/protocolmanager/requestqueue/iqueueprocessor.h"
#include "orsk/protocolmanager/requestqueue/queuefailure.h"
#include "orsk/protocolmanager/requestqueue/queuerunner.h"
#include "orsk/protocolmanager/requestqueue/requestqueue.h"

using namespace Orsk::ProtocolManager;

namespace {

using Log = std::vector<std::string>;

// An entry that writes its name to the log when it runs and when it goes, runs what the
// test asks inside its call (a completion arriving at once), and answers as told.
class CScriptEntry : public CQueueEntry {
public:
    // The log is held by reference and written to even by the destructor, so it must outlive the
    // entry.
    CScriptEntry(std::string name, Log& log, bool synchronous, EExecute answer = EXECUTE_ACCEPTED,
                 std::function<void()> during = {})
        : m_name(std::move(name)), m_log(log), m_synchronous(synchronous), m_answer(answer), m_during(std::move(during))
    {
    }
    // Logging the end shows when the runner lets go of an entry, which the tests check as closely
    // as the order of the calls.
    ~CScriptEntry() override { m_log.push_back("~" + m_name); }

    // Members are still read after m_during returns, so the entry must stay alive through its
    // whole call, even when m_during deletes the runner.
    EExecute Execute() override
    {
        m_log.push_back(m_name);
        if (m_during)
            m_during();
        // The failure text is set before the refusal is returned, so that it is there when the
        // runner reports it. The name goes in with its markers, as in "Unable to !download*".
        if (m_answer != EXECUTE_ACCEPTED)
            SetFailure("Unable to " + m_name, m_name + " Failed", "detail of " + m_name);
        return m_answer;
    }
    bool IsSynchronous() const override { return m_synchronous; }

private:
    std::string m_name;
    Log& m_log;
    bool m_synchronous;
    EExecute m_answer;
    std::function<void()> m_during;
};

// Owns the runner as the session does and deletes it when the queue has finished.
class RunnerTest : public testing::Test, public IQueueProcessor {
protected:
    // Called from inside Drain, and the reset destroys the runner whose Drain is still on the
    // stack. After this report Drain must not touch its own members.
    void OnQueueFinished(EStatus status) override
    {
        m_log.push_back("finished " + std::to_string(status));
        if (m_deleteOnFinish)
            m_runner.reset();
    }
    // Puts the report on one line, code first and then message, title and detail parted by "|".
    // The hook runs after the line is logged, so whatever it causes shows up behind it.
    void OnEntryFailed(int code, const SQueueFailure& failure) override
    {
        m_log.push_back("failed " + std::to_string(code) + " " + failure.message.ToStdString() + "|" +
                        failure.title.ToStdString() + "|" + failure.detail.ToStdString());
        if (m_onFailure)
            m_onFailure();
    }

    // Names ending in "*" are asynchronous; names starting with "!" refuse their call.
    void Start(const std::vector<std::string>& names)
    {
        // Only builds the runner. The tests call Drain themselves, so that the log can be checked
        // between two steps.
        auto queue = std::make_unique<CRequestQueue>();
        for (const std::string& name : names)
            queue->PushBack(Entry(name));
        m_runner = std::make_unique<CQueueRunner>(std::move(queue), this);
    }
    std::unique_ptr<CQueueEntry> Entry(const std::string& name, std::function<void()> during = {})
    {
        // The name must not be empty, as front() and back() need a character. "!download*" gives
        // an asynchronous entry that refuses; "text" gives a synchronous one that accepts.
        const bool refuses = name.front() == '!';
        return std::make_unique<CScriptEntry>(name, m_log, name.back() != '*',
                                              refuses ? CQueueEntry::EXECUTE_REFUSED : CQueueEntry::EXECUTE_ACCEPTED,
                                              std::move(during));
    }
    // The log since the last call.
    Log Take() { return std::exchange(m_log, {}); }

    // Declared before m_runner and so destroyed after it: entries still queued at the end of a
    // test write their "~" lines here.
    Log m_log;
    std::unique_ptr<CQueueRunner> m_runner;
    bool m_deleteOnFinish = true;
    std::function<void()> m_onFailure;
};

TEST_F(RunnerTest, AnEmptyQueueFinishesAtOnce)
{
    Start({});
    m_runner->Drain();
    EXPECT_EQ(Take(), (Log{"finished 0"}));
    // The runner was deleted by the finish report, inside the Drain above.
    EXPECT_EQ(m_runner, nullptr);
}

TEST_F(RunnerTest, SynchronousEntriesRunToTheEndInOneDrain)
{
    Start({"text", "shutdown"});
    m_runner->Drain();
    // A synchronous entry is destroyed before the next one starts.
    EXPECT_EQ(Take(), (Log{"text", "~text", "shutdown", "~shutdown", "finished 0"}));
}

TEST_F(RunnerTest, AnAsynchronousEntryIsKeptUntilItsCompletionDrains)
{
    Start({"begin*", "text", "end*"});
    m_runner->Drain();
    EXPECT_EQ(Take(), (Log{"begin*"})) << "waits, with the entry alive";
    // This Drain stands for the completion of "begin*". It drops that entry, runs "text" without a
    // stop and waits again at "end*".
    m_runner->Drain();
    EXPECT_EQ(Take(), (Log{"~begin*", "text", "~text", "end*"}));
    m_runner->Drain();
    EXPECT_EQ(Take(), (Log{"~end*", "finished 0"}));
}

TEST_F(RunnerTest, ARefusedEntryIsReportedAndTheQueueGoesOn)
{
    Start({"!download*", "delete*"});
    m_runner->Drain();
    // The report comes before "~!download*", so the entry is still alive while its failure is
    // read. "delete*" then starts within the same Drain.
    EXPECT_EQ(Take(), (Log{"!download*", "failed 2 Unable to !download*|!download* Failed|detail of !download*",
                           "~!download*", "delete*"}))
        << "a refused entry is not waited for";
    m_runner->Drain();
    // The error is remembered: the status is 2 although the last entry was accepted.
    EXPECT_EQ(Take(), (Log{"~delete*", "finished 2"}));
}

TEST_F(RunnerTest, TheEndStatusWeighsAnErrorOverACancellation)
{
    struct SCase {
        bool error, cancelled;
        int status;
    };
    // A row starts with a new runner, so no flag carries over from the row before.
    for (const SCase& c : {SCase{false, false, 0}, SCase{false, true, 1}, SCase{true, false, 2}, SCase{true, true, 2}}) {
        Start({"upload*"});
        m_runner->Drain();
        // The flags are set while "upload*" is waiting, before the Drain that ends the queue. In
        // the last row the error joins a cancellation already set, and the status is 2.
        if (c.cancelled)
            m_runner->SetCancelled();
        if (c.error)
            m_runner->SetError();
        m_runner->Drain();
        EXPECT_EQ(Take(), (Log{"upload*", "~upload*", "finished " + std::to_string(c.status)}));
    }
}

// A command that starts and ends inside its own call (a refresh with nothing to do): its
// completion must not be lost, or the queue would wait for ever.
TEST_F(RunnerTest, ACompletionInsideExecuteIsRememberedAndTheQueueGoesOn)
{
    auto queue = std::make_unique<CRequestQueue>();
    // The lambda looks up m_runner when it runs, so it can be written before the runner exists.
    queue->PushBack(Entry("refresh*", [&] { m_runner->Drain(); }));
    queue->PushBack(Entry("list*"));
    m_runner = std::make_unique<CQueueRunner>(std::move(queue), this);
    m_runner->Drain();
    // The inner Drain starts nothing itself: "list*" appears after "~refresh*", once the call has
    // returned. The outer Drain then takes "refresh*" as completed and goes on to wait at "list*".
    EXPECT_EQ(Take(), (Log{"refresh*", "~refresh*", "list*"}));
    m_runner->Drain();
    EXPECT_EQ(Take(), (Log{"~list*", "finished 0"}));
}

TEST_F(RunnerTest, ACompletionInsideARefusedOrSynchronousCallIsNotCountedTwice)
{
    auto queue = std::make_unique<CRequestQueue>();
    // The runner moves past this entry and the next without a completion, so the Drains inside
    // their calls must leave nothing behind. A remembered one would count for "states*" and start
    // "end*" too early.
    queue->PushBack(Entry("!partlist*", [&] { m_runner->Drain(); }));
    queue->PushBack(Entry("version", [&] { m_runner->Drain(); }));
    queue->PushBack(Entry("states*"));
    queue->PushBack(Entry("end*"));
    m_runner = std::make_unique<CQueueRunner>(std::move(queue), this);
    m_runner->Drain();
    EXPECT_EQ(Take(), (Log{"!partlist*", "failed 2 Unable to !partlist*|!partlist* Failed|detail of !partlist*",
                           "~!partlist*", "version", "~version", "states*"}));
}

TEST_F(RunnerTest, ADrainFromTheFailureReportRunsNothingTwice)
{
    Start({"!delete*", "move*", "copy*"});
    // This Drain arrives between the refusal and the removal of the entry. The log must show
    // "move*" once and no "copy*", which still has to wait.
    m_onFailure = [&] { m_runner->Drain(); };
    m_runner->Drain();
    EXPECT_EQ(Take(), (Log{"!delete*", "failed 2 Unable to !delete*|!delete* Failed|detail of !delete*", "~!delete*",
                           "move*"}));
}

TEST_F(RunnerTest, EntriesAppendedWhileRunningComeAfterTheOnesQueued)
{
    Start({"download*", "end*"});
    m_runner->Drain();
    // Appended while "download*" is waiting, yet it runs after "end*". The last of the three
    // Drains drops "end*", runs "notify" and finishes.
    m_runner->GetQueue()->PushBack(Entry("notify"));
    m_runner->Drain();
    m_runner->Drain();
    EXPECT_EQ(Take(), (Log{"download*", "~download*", "end*", "~end*", "notify", "~notify", "finished 0"}));
}

TEST_F(RunnerTest, ADrainAfterTheEndDoesNothing)
{
    // The runner has to survive its finish here, or there would be nothing to call the second
    // Drain on.
    m_deleteOnFinish = false;
    Start({"text"});
    m_runner->Drain();
    m_runner->Drain();
    EXPECT_EQ(Take(), (Log{"text", "~text", "finished 0"}));
    // The queue is released at the end, so callers must expect null from then on.
    EXPECT_EQ(m_runner->GetQueue(), nullptr);
}

TEST_F(RunnerTest, DeletingARunnerDropsItsEntriesUnrunAndUnreported)
{
    Start({"begin*", "download*", "end*"});
    m_runner->Drain();
    m_runner.reset();
    // The waiting entry goes first and the queued ones follow in order. There is no "finished"
    // line, as deletion is not an end to report.
    EXPECT_EQ(Take(), (Log{"begin*", "~begin*", "~download*", "~end*"}));
}

// The device goes away inside a request: the session deletes the runner there.
TEST_F(RunnerTest, ARunnerDeletedInsideAnEntrysCallStopsThere)
{
    auto queue = std::make_unique<CRequestQueue>();
    // The reset takes the queue with it, hence "~end*" before "runner deleted". The running entry
    // must not go with them, as it owns the function being executed here.
    queue->PushBack(Entry("delete*", [&] {
        m_runner.reset();
        m_log.push_back("runner deleted");
    }));
    queue->PushBack(Entry("end*"));
    m_runner = std::make_unique<CQueueRunner>(std::move(queue), this);
    // The runner no longer exists when this call returns, so the checks below use the log alone.
    m_runner->Drain();
    EXPECT_EQ(Take(), (Log{"delete*", "~end*", "runner deleted", "~delete*"}))
        << "the running entry goes once its call has returned";
}

// The numbers are what callers compared before the results had names.
TEST(QueueEntry, ExecuteTexts)
{
    const struct {
        CQueueEntry::EExecute result;
        int number;
        const char* text;
    } cases[] = {
        {CQueueEntry::EXECUTE_ACCEPTED, 0, "Accepted"},
        {CQueueEntry::EXECUTE_REFUSED, 1, "Refused"},
        {static_cast<CQueueEntry::EExecute>(2), 2, "Unknown result"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<int>(c.result), c.number) << c.text;
        EXPECT_STREQ(CQueueEntry::ExecuteText(c.result), c.text) << c.number;
    }
}

} // namespace
