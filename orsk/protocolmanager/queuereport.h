#pragma once

#include "orsk/protocolmanager/icallback.h"
#include "orsk/protocolmanager/requestqueue/iqueueprocessor.h"
#include "orsk/protocolmanager/requestqueue/queuefailure.h"

namespace Orsk::Prompt {
class IPrompt;
}

namespace Orsk::ProtocolManager {

class CFeatureHandler;
class CFileCommands;
class ICommandSession;

// What the user learns at the end of a queue: the result it ends with, the box of its first
// failure, and where the files of a bank download went or what a stopped one lost. GUI
// thread only.
class CQueueReport {
public:
    // What the report reaches; none is owned, all outlive the report.
    struct SServices {
        ICommandSession& session;
        CFileCommands& commands;
        CFeatureHandler& features;
        ProtocolManager::ICallback& window;
        // Null: the bank download's boxes are left out.
        Prompt::IPrompt* prompt;
    };

    explicit CQueueReport(const SServices& services);

    static ProtocolManager::ICallback::EResult QueueResult(IQueueProcessor::EStatus status);
    // A new queue starts: no failure is noted.
    void Start();
    // Notes the queue's first failure.
    void NoteFailure(const SQueueFailure& failure);
    // The queue ended: the next failure noted is a first one again.
    void End() { m_firstFailureRecorded = false; }
    // The first failure's own box, else the status line's reason; a feature that reports
    // its queue's failures itself shows its own.
    void ReportQueueFailure();
    // The user chose a bank: the end says where the files are, or that they all went there.
    // A failure has said its own words.
    void ReportBankPlaces(IQueueProcessor::EStatus status);

private:
    SServices m_services;
    SQueueFailure m_firstFailure;
    bool m_firstFailureRecorded = false;
};

} // namespace Orsk::ProtocolManager
