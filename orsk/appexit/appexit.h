#pragma once

namespace Orsk {

// An exit hook. Every hook registers itself when constructed (and leaves the list when
// destroyed). RunAll calls OnAppExit of every registered hook in order of registration; the
// application calls it once, when it exits.
class CAppExit {
public:
    CAppExit();
    virtual ~CAppExit();
    CAppExit(const CAppExit&) = delete;
    CAppExit& operator=(const CAppExit&) = delete;

    virtual void OnAppExit() = 0;

    static void RunAll();
    // Empties the list: the hooks registered so far no longer run (the application calls it
    // after RunAll, so that nothing runs twice).
    static void Clear();
};

} // namespace Orsk
