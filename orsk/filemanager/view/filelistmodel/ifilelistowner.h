#pragma once

#include <cstdint>

#include <wx/string.h>

namespace Orsk::Protocol::FileTransfer {
class CFile;
}

namespace Orsk::FileManager::View {

// What a file list asks its owner (the librarian pane) for, apart from the drops: the
// texts and numbers of the partition it shows. Every call returns at once.
class IFileListOwner {
public:
    using CFile = Protocol::FileTransfer::CFile;

    virtual int GetPartitionIndex() const = 0;
    virtual wxString GetPartitionName() const = 0;
    // The bank shown; -2 while every bank is shown.
    virtual int GetCurrentBank() const = 0;
    virtual wxString GetBankLabel(int bank) const = 0;
    virtual bool IsAllBanksShown() const = 0;
    virtual bool IsSingleBank() const = 0;
    // A hint for the main window's status line.
    virtual void ShowTip(const wxString& text) = 0;
    // The bytes a file of that size takes on the instrument.
    virtual uint32_t BlockAlignedSize(uint32_t size) const = 0;
    // The file's missing dependencies: a text, and their number in count.
    virtual wxString GetDependencyText(const CFile& file, int& count) const = 0;
    // The instrument files that use this one: a text ("Unused" for none) and their number.
    virtual wxString GetUsageText(const CFile& file, int& count) const = 0;
    // "Included in current Program/Preset selection" or empty.
    virtual wxString GetSelectionText(const CFile& file) const = 0;

protected:
    ~IFileListOwner() = default;
};

} // namespace Orsk::FileManager::View
