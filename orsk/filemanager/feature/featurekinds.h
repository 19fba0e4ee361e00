#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/feature/featurebase.h"
#include "orsk/filemanager/localfileptr.h"
#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager {
class CLocalFileCollection;
}

namespace Orsk::FileManager::Feature {

// The entry points through which the session starts each kind of feature. Each feature
// class derives the one of its kind; the entry points answer the feature's own results
// (0: started), the bundle's as enums of their own.

class CBackupFeature : public CFeatureBase {
public:
    using CFeatureBase::CFeatureBase;
    virtual int Backup() = 0;
    // Asks the user for the archive to restore.
    virtual int Restore() = 0;
    virtual int RestoreFile(const wxString& path) = 0;
};

class CBundleFeature : public CFeatureBase {
public:
    // The answers of DownloadBundle.
    enum EDownloadResult : int {
        DOWNLOAD_STARTED = 0,
        DOWNLOAD_UNAVAILABLE,   // the session has no bundle feature now
        DOWNLOAD_CANCELLED,     // the user declined or cancelled
        DOWNLOAD_UP_TO_DATE,    // the instrument holds every file of the bundle
        DOWNLOAD_REFUSED,       // the session refused a command
        DOWNLOAD_BUSY,          // a run is under way
        DOWNLOAD_EMPTY,         // no bundle file given
        DOWNLOAD_FAILED,        // the archive cannot be used (reported)
        DOWNLOAD_META_REFUSED,  // the meta document was refused (reported)
        DOWNLOAD_UNREADABLE,    // a listed file cannot be read or placed (reported)
    };
    // The answers of UploadBundle.
    enum EUploadResult : int {
        UPLOAD_STARTED = 0,
        UPLOAD_UNAVAILABLE,   // the session has no bundle feature now
        UPLOAD_CANCELLED,     // the user declined or cancelled
        UPLOAD_REFUSED,       // the session refused a command
        UPLOAD_BUSY,          // a run is under way
        UPLOAD_EMPTY,         // nothing selected
        UPLOAD_FAILED,        // the archive to update cannot be used (reported)
        UPLOAD_META_REFUSED,  // the meta document of the archive to update was refused (reported)
    };

    using CFeatureBase::CFeatureBase;
    // The collection receives the local files whose download the bundle asks for.
    virtual EDownloadResult DownloadBundle(CLocalFilePtr bundle, const Protocol::FileTransfer::SFileLocation& target,
                                           CLocalFileCollection& files) = 0;
    // bank: the bank the selection came from, or -1.
    virtual EUploadResult UploadBundle(const std::vector<Protocol::FileTransfer::SFileLocation>& locations,
                                       CLocalFilePtr bundle, int bank) = 0;
};

class CReplaceFeature : public CFeatureBase {
public:
    using CFeatureBase::CFeatureBase;
    // The selection's first file says what is relinked: a sound's every user, or a
    // dependency row of every selected program.
    virtual void SubstituteOrRelink(const std::vector<Protocol::FileTransfer::SFileLocation>& selection) = 0;
    virtual void Relink(const std::vector<Protocol::FileTransfer::SFileLocation>& programs, unsigned row) = 0;
    virtual void Substitute(const Protocol::FileTransfer::SFileLocation& location) = 0;
    virtual void ReplaceWithFile(const Protocol::FileTransfer::SFileLocation& location, CLocalFilePtr file) = 0;
};

class CExportFeature : public CFeatureBase {
public:
    using CFeatureBase::CFeatureBase;
    virtual void Export() = 0;
};

class CProgramConvertFeature : public CFeatureBase {
public:
    using CFeatureBase::CFeatureBase;
    virtual int Convert(const std::vector<uint32_t>& partitions) = 0;
};

class CBankFeature : public CFeatureBase {
public:
    // The answers of DownloadBank.
    enum EBankResult : int {
        BANK_DONE = 0,        // cancelled, or the bank download was queued
        BANK_ADD_FILES = 1,   // the caller downloads GetFiles into GetSelectedBank
        BANK_REFUSED = 3,     // the bank download could not be queued (already reported)
    };

    using CFeatureBase::CFeatureBase;
    virtual int DownloadBank(const CLocalFileCollection& files,
                             const Protocol::FileTransfer::SFileLocation& target) = 0;
    // The bank chosen in the last dialog; -1 for none.
    virtual int GetSelectedBank() const = 0;
    virtual const CLocalFileCollection& GetFiles() const = 0;
    // Every file the user gave in the last dialog, also those left out because the
    // instrument holds them.
    virtual const CLocalFileCollection& GetSourceFiles() const = 0;
};

} // namespace Orsk::FileManager::Feature
