#pragma once

#include <vector>

#include <wx/string.h>

namespace Orsk::FileManager {
class ICommandEx;
class CLocalFileCollection;
}

namespace Orsk::ProtocolManager {

// Where the files of a bank download went, when not into the bank the user chose: a
// partition that holds one file of a name replaces a same-named file where it lies, and a
// file may keep the bank it records. The user who chose the bank is told which files went
// where. GUI thread only.
class CBankPlaces {
public:
    // The files are on their way into the bank of the partition; a bank below 0 (any bank,
    // or each file's own) leaves no bank to compare with.
    void Expect(int partition, int bank, const FileManager::CLocalFileCollection& files);
    void Clear();
    bool IsExpecting() const { return m_partition >= 0; }
    // The end of the download in words: each file the partition holds outside the chosen
    // bank with its place, or that the download completed. The expectation ends.
    wxString TakeReport(const FileManager::ICommandEx& command);

private:
    int m_partition = -1;
    int m_bank = -1;
    std::vector<wxString> m_names;
};

} // namespace Orsk::ProtocolManager
