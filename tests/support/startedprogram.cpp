#include "tests/support/startedprogram.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <wx/process.h>
#include <wx/utils.h>

#include "tests/support/eventpump.h"
#include "tests/support/threadstacks.h"

namespace Sorvel::Test {

namespace {

// Long enough for a killed process's end to reach the event loop on a loaded machine.
constexpr int kEndSeenLimitMs = 20000;

// The process's state as the kernel shows it ("S (sleeping)", "Z (zombie)", ...).
std::string ProcessState(long pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("State:", 0) == 0)
            return line.substr(line.find_first_not_of(" \t", 6));
    }
    return "unknown";
}

} // namespace

class CStartedProgram::CProcess : public wxProcess {
public:
    void OnTerminate(int, int status) override
    {
        m_ended = true;
        m_status = status;
    }
    bool m_ended = false;
    int m_status = -1;
};

CStartedProgram::CStartedProgram(const wxString& command) : m_process(new CProcess)
{
    m_pid = wxExecute(command, wxEXEC_ASYNC, m_process);
    if (m_pid <= 0) {
        // No process: the toolkit keeps no pointer to the object.
        m_pid = 0;
        m_process->m_ended = true;
    }
}

CStartedProgram::~CStartedProgram()
{
    PumpPending();
    if (!HasEnded()) {
        const std::string state = ProcessState(m_pid);
        ADD_FAILURE() << "The program (process " << m_pid << ", " << state << ") still ran at the end of the test.";
        const std::string headline = "The stacks of the program that still ran (process " + std::to_string(m_pid) + "):";
        PrintProcessStacks(m_pid, headline.c_str());
        if (!Kill()) {
            ADD_FAILURE() << "The program (process " << m_pid << ") did not end when killed.";
            return;
        }
    }
    delete m_process;
}

bool CStartedProgram::HasEnded() const { return m_process->m_ended; }

int CStartedProgram::GetExitStatus() const { return m_process->m_status; }

bool CStartedProgram::Kill()
{
    if (HasEnded())
        return true;
    wxKill(m_pid, wxSIGKILL);
    return PumpUntil([this] { return HasEnded(); }, kEndSeenLimitMs);
}

} // namespace Sorvel::Test
