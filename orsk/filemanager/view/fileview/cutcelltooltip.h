#pragma once

class wxMouseEvent;
class wxString;

namespace Orsk::FileManager::View {

class IFileListRows;

// A name or a status wider than its column (a partition's longest names, the advice to
// substitute a file after a file's fault) ends in an ellipsis there: the row under the mouse
// shows each of its cut texts whole, a line each, as its tooltip. Bound to the list's rows
// window as the handler of the mouse's motion.
class CCutCellTooltip {
public:
    explicit CCutCellTooltip(IFileListRows& list) : m_list(&list) {}

    void operator()(wxMouseEvent& event) const;
    // The row's cut texts, the name's first; empty when every text fits its column.
    wxString TipOf(long row) const;

private:
    IFileListRows* m_list;
};

} // namespace Orsk::FileManager::View
