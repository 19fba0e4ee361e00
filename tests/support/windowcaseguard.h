#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/string.h>

#include "orsk/filesystem/atomic/syncpolicy.h"

class wxConfigBase;
class wxEventLoopBase;
class wxEvtHandler;
class wxLog;

namespace Sorvel::Test {

// The cases of a window test program run one after another in one process, with one
// application object and one X connection. Each case starts as in a process of its own: an
// empty settings file and home folder (as the program's start left it), no window and no
// process-wide sound library. What a case leaves behind is cleared after it: every
// top-level window destroyed, the sound library stopped. What it leaves that a fresh
// process would not have, and that a later case could pass or fail by, fails that case
// loudly: a modal dialog or a nested event loop still running, a handler pushed on the
// application, a changed environment variable, working folder, log target, assert handler,
// settings object or sync policy.
class CWindowCaseGuard : public testing::EmptyTestEventListener {
public:
    // home: the program's scratch home folder, emptied before each case.
    explicit CWindowCaseGuard(wxString home);

    void OnTestStart(const testing::TestInfo& test) override;
    void OnTestEnd(const testing::TestInfo& test) override;

private:
    // What a case must leave as it found it.
    struct SProcessState {
        std::map<std::string, std::string> environment;
        std::string workingFolder;
        wxLog* log = nullptr;
        wxAssertHandler_t assertHandler = nullptr;
        wxConfigBase* config = nullptr;
        Orsk::FileSystem::ESyncPolicy syncPolicy = Orsk::FileSystem::SYNC_TO_DISK;
        wxEvtHandler* appNext = nullptr;
        wxEvtHandler* appPrevious = nullptr;
        wxEventLoopBase* loop = nullptr;
    };
    static SProcessState Capture();

    void EmptyHome();
    static void CloseWindows();
    // Fails the case for each difference from the state it started with, and puts back what
    // can be put back, so that the next case starts as this one did.
    void ExpectStateAsFound(const SProcessState& now);

    wxString m_home;
    std::set<std::filesystem::path> m_atStart;
    SProcessState m_start;
};

} // namespace Sorvel::Test
