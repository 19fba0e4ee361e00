#pragma once

#include <functional>

#include "orsk/codec/encoderinfo.h"

namespace Orsk::Prompt {
class ILauncher;
class IPrompt;
}

namespace Orsk::SoundLibrary {
class CSoundLibrary;
}

namespace Orsk::FileManager::Feature {

class IBackupContents;
class IBankDownloadDialog;
class IBundleWizard;
class IReplaceDialogs;

// What the backup feature needs of the application besides the session; none is owned.
struct SBackupServices {
    // The file choosers and message boxes.
    Prompt::IPrompt* prompt = nullptr;
    // The contents shown before a restore; null: every restore is confirmed.
    IBackupContents* contents = nullptr;
    // This program's version and build, recorded in every backup.
    int managerVersion = 0;
    int managerBuild = 0;
    // Lets pending GUI events run during archive work (so that cancel can be pressed);
    // empty: the application's own yield.
    std::function<void()> yield;
    // The choices of the replace feature; null: the feature is not offered.
    IReplaceDialogs* replaceDialogs = nullptr;
    // The bank download's choice of files, bank and mode; null: the feature is not offered.
    IBankDownloadDialog* bankDialog = nullptr;
    // The questions before a bundle goes into the instrument; null: bundles are not
    // downloaded.
    IBundleWizard* bundleWizard = nullptr;
    // Opens the report of a converted bundle; null: its result box is not shown.
    Prompt::ILauncher* launcher = nullptr;
    // Written into samples converted on their way into the instrument.
    Codec::SEncoderInfo creator;
    // Where sounds a bundle lacks are fetched from; null: the process-wide library.
    SoundLibrary::CSoundLibrary* library = nullptr;
};

} // namespace Orsk::FileManager::Feature
