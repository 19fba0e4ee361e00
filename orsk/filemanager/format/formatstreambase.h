#pragma once

class wxString;

namespace Orsk::FileManager::Format {

// A report written as one table: Begin, then rows of cells, then End. Implementations
// raise EResult::WRITE_ERROR when their output takes less than they hand it.
class CFormatStreamBase {
public:
    virtual ~CFormatStreamBase() = default;

    virtual void Begin() = 0;
    virtual void End() = 0;
    virtual void BeginRow() = 0;
    virtual void Cell(const wxString& text) = 0;
    virtual void EndRow() = 0;
    virtual void Write(const wxString& text) = 0;
    virtual void AddStyle() = 0;
    virtual void AddHead() = 0;
    virtual void AddHeaderContent() = 0;
};

}  // namespace Orsk::FileManager::Format
