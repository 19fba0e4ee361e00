#pragma once

#include <wx/string.h>

namespace Sorvel::Test {

// A program started as a user starts it: it shares the test's home folder, display and
// output. However the test ends, the program ends with it. One still running when the object
// goes fails the test, has its state and the stacks of its threads written to the error
// output, and is killed: a program that hangs is then reported where it hung, instead of
// keeping the test runner waiting, long after the test, for the output the program holds
// open.
class CStartedProgram {
public:
    explicit CStartedProgram(const wxString& command);
    ~CStartedProgram();
    CStartedProgram(const CStartedProgram&) = delete;
    CStartedProgram& operator=(const CStartedProgram&) = delete;

    // The program's process; 0 when it could not be started.
    long GetPid() const { return m_pid; }
    // Whether the end of the process has been seen (events are handled meanwhile).
    bool HasEnded() const;
    // The exit status once it ended; -1 before.
    int GetExitStatus() const;
    // Kills the program (SIGKILL) and waits, handling events, until its end is seen; false
    // when it was not seen in time.
    bool Kill();

private:
    class CProcess;

    // Owned; left alive when the end of a killed process is never seen, since the toolkit
    // would report that end to it.
    CProcess* m_process = nullptr;
    long m_pid = 0;
};

} // namespace Sorvel::Test
