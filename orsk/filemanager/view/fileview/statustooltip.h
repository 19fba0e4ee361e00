#pragma once

class wxMouseEvent;

namespace Orsk::FileManager::View {

class IFileListRows;

// A status wider than its column (the advice to substitute a file, after a file's fault) is
// cut off there: the row under the mouse shows it whole as its tooltip. Bound to the list's
// rows window as the handler of the mouse's motion.
class CStatusTooltip {
public:
    explicit CStatusTooltip(IFileListRows& list) : m_list(&list) {}

    void operator()(wxMouseEvent& event) const;

private:
    IFileListRows* m_list;
};

} // namespace Orsk::FileManager::View
