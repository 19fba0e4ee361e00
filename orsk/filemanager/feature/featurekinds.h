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
// class derives the one of its kind; the entry points answer an enum of their run's kind,
// whose "unavailable" is the session's answer when it has no such feature now. Whatever
// else than "started" was answered, the feature has shown the user what there was to show.

class CBackupFeature : public CFeatureBase {
public:
    // The answers of Backup, Restore and RestoreFile.
    enum EBackupResult : int {
        BACKUP_STARTED = 0,
        BACKUP_UNAVAILABLE,   // the session has no backup feature now
        BACKUP_BUSY,          // a run is under way
        BACKUP_NOT_READY,     // the session is not ready
        BACKUP_CANCELLED,     // the user cancelled a dialog, or the extension was refused
        BACKUP_REFUSED,       // the session refused the synchronisation
        BACKUP_FOLDER_ERROR,  // the temporary folder cannot be cleared
    };

    using CFeatureBase::CFeatureBase;
    virtual EBackupResult Backup() = 0;
    // Asks the user for the archive to restore.
    virtual EBackupResult Restore() = 0;
    virtual EBackupResult RestoreFile(const wxString& path) = 0;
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
    // The answers of every substitute and relink.
    enum EReplaceResult : int {
        REPLACE_STARTED = 0,
        REPLACE_UNAVAILABLE,  // the session has no replace feature now
        REPLACE_BUSY,         // a run or its dialog is under way (said in the status bar)
        // Nothing was queued: nothing was given or there was nothing to do, the user
        // declined, or the feature stopped with its own message.
        REPLACE_NOT_STARTED,
    };

    using CFeatureBase::CFeatureBase;
    // The selection's first file says what is relinked: a sound's every user, or a
    // dependency row of every selected program.
    virtual EReplaceResult SubstituteOrRelink(const std::vector<Protocol::FileTransfer::SFileLocation>& selection) = 0;
    virtual EReplaceResult Relink(const std::vector<Protocol::FileTransfer::SFileLocation>& programs,
                                  unsigned row) = 0;
    virtual EReplaceResult Substitute(const Protocol::FileTransfer::SFileLocation& location) = 0;
    virtual EReplaceResult ReplaceWithFile(const Protocol::FileTransfer::SFileLocation& location,
                                           CLocalFilePtr file) = 0;
};

class CExportFeature : public CFeatureBase {
public:
    // The answers of Export.
    enum EExportResult : int {
        EXPORT_STARTED = 0,
        EXPORT_UNAVAILABLE,  // the session has no export feature now
        EXPORT_BUSY,         // an export is under way
        EXPORT_CANCELLED,    // the user chose no folder
        EXPORT_REFUSED,      // the session refused the synchronisation (said in the status bar)
    };

    using CFeatureBase::CFeatureBase;
    virtual EExportResult Export() = 0;
};

class CProgramConvertFeature : public CFeatureBase {
public:
    // The answers of Convert.
    enum EConvertResult : int {
        CONVERT_STARTED = 0,
        CONVERT_UNAVAILABLE,    // the session has no conversion feature now
        CONVERT_BUSY,           // a conversion is under way
        CONVERT_NOTHING_GIVEN,  // no partition given
        CONVERT_SYNC_REFUSED,   // the session refused the synchronisation
    };

    using CFeatureBase::CFeatureBase;
    virtual EConvertResult Convert(const std::vector<uint32_t>& partitions) = 0;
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
    virtual EBankResult DownloadBank(const CLocalFileCollection& files,
                                     const Protocol::FileTransfer::SFileLocation& target) = 0;
    // The bank chosen in the last dialog; -1 for none.
    virtual int GetSelectedBank() const = 0;
    virtual const CLocalFileCollection& GetFiles() const = 0;
    // Every file the user gave in the last dialog, also those left out because the
    // instrument holds them.
    virtual const CLocalFileCollection& GetSourceFiles() const = 0;
};

} // namespace Orsk::FileManager::Feature
