#pragma once

#include <functional>

namespace Orsk::Prompt {
class IPrompt;
}

namespace Orsk::FileManager::Feature {

class IBackupContents;
class IBankDownloadDialog;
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
};

} // namespace Orsk::FileManager::Feature
