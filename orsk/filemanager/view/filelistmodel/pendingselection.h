#pragma once

namespace Orsk::FileManager::View {

// Which of a page's two panes keeps the selection it waits to make after the next refresh.
// With both panes showing the same files only the active pane selects; with one pane shown,
// only the left one.
struct SPendingSelection {
    bool dropLeft = false;
    bool dropRight = false;

    static SPendingSelection Arbitrate(bool dualView, bool sameFilesShown, int activePane, bool leftHasOne,
                                       bool rightHasOne)
    {
        SPendingSelection result;
        if (!dualView) {
            result.dropRight = true;
            return result;
        }
        if (!sameFilesShown)
            return result;
        if (activePane == 1 && rightHasOne)
            result.dropLeft = true;
        else if (leftHasOne)
            result.dropRight = true;
        return result;
    }
};

} // namespace Orsk::FileManager::View
