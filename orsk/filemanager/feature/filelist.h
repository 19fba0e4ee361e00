#pragma once

#include "orsk/filemanager/localfilecollection.h"

namespace Orsk::Prompt {
class IPrompt;
}

namespace Orsk::FileManager {
class CPartition;
class ICommandEx;
} // namespace Orsk::FileManager

namespace Orsk::FileManager::Feature {

// The files of a bank download: the source files the user gave, the files that will go
// down (a subset of the source in its order) and, among those, the ones whose copy on the
// instrument differs. It checks a new source (file kinds, the partition's own download
// check, the bank each file was saved from, bank-named folders) and decides which files go
// down for a bank and mode. The boxes it shows go through the prompt. GUI thread only.
class CFileList {
public:
    enum ECheckResult : int {
        CHECK_OK = 0,
        CHECK_REFUSED = 1,     // the source may not go to the partition (a box was shown)
        CHECK_MANY_BANKS = 2,  // the files store different banks
        CHECK_UNREADABLE = 3,  // a file could not be read (a box was shown)
    };

    // What CheckBanks found of the source.
    struct SBankCheck {
        // The source is not empty and its files may only go to the bank they record.
        bool bankLocked = false;
        // The bank the source files record, shared by all of them; -1 when none records one.
        int bank = -1;
        // Every file is readable and lies in a folder named exactly like the bank it records.
        bool bankFolders = false;
    };

    // partition: the index of the live partition the files go into.
    CFileList(ICommandEx& command, Prompt::IPrompt& prompt, unsigned partition);

    // Takes a new source; the files to download and the changed files are emptied.
    void SetSource(const CLocalFileCollection& files);
    // Empties all three lists.
    void Clear();

    ECheckResult CheckTypes();
    // CHECK_OK, CHECK_MANY_BANKS or CHECK_UNREADABLE.
    ECheckResult CheckBanks(SBankCheck& check);
    bool CheckFolders();
    // Recomputes the files to download and the changed files. In whole-partition mode every
    // source file goes down; otherwise files identical to an instrument file stay out,
    // except, when replacing, those whose twin lies in the bank (which is emptied first).
    void Filter(bool wholePartition, bool replace, int bank);

    const CLocalFileCollection& GetSource() const { return m_source; }
    const CLocalFileCollection& GetDownload() const { return m_download; }
    const CLocalFileCollection& GetChanged() const { return m_changed; }

private:
    const CPartition* GetLive() const;
    void ShowBox(const wxString& text, const wxString& title, bool error);

    ICommandEx& m_command;
    Prompt::IPrompt& m_prompt;
    unsigned m_partition;
    CLocalFileCollection m_source;
    CLocalFileCollection m_download;
    CLocalFileCollection m_changed;
};

} // namespace Orsk::FileManager::Feature
