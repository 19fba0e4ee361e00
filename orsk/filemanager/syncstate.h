#pragma once

#include "orsk/filemanager/knowncontent.h"

namespace Orsk::FileManager {

// What the program knows of a partition against the instrument: whether its description is
// valid, whether the picture has changed since the views were last told, whether it matches
// the instrument and whether its file list must be read again. A picture that needs its
// file list, or whose files were touched, is no longer in step with the instrument. It keeps
// what the program knows of the bytes of the files it wrote there (a move, swap, rename or
// delete of the partition carries that along).
class CSyncState {
public:
    bool IsValid() const { return m_valid; }
    void SetValid(bool valid) { m_valid = valid; }
    bool IsChanged() const { return m_changed; }
    void SetChanged(bool changed) { m_changed = changed; }
    bool IsSynced() const { return m_synced; }
    void SetSynced(bool synced) { m_synced = synced; }
    bool NeedsFileList() const { return m_needsFileList; }
    void MarkNeedsFileList();
    void ClearNeedsFileList() { m_needsFileList = false; }
    // The files were changed here ahead of the instrument.
    void TouchFiles();
    const CKnownContent& GetKnownContent() const { return m_known; }
    CKnownContent& GetKnownContent() { return m_known; }

private:
    bool m_valid = false;
    bool m_changed = false;
    bool m_synced = false;
    bool m_needsFileList = false;
    CKnownContent m_known;
};

} // namespace Orsk::FileManager
