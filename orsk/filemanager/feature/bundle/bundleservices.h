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

class CBundleOwedRelinks;
class IBundleWizard;

// What a bundle run needs of the application besides the session; none is owned.
struct SBundleServices {
    Prompt::IPrompt* prompt = nullptr;
    // Lets pending GUI events run during archive work; empty: the application's own.
    std::function<void()> yield;
    // The questions before a download; null: bundles are not downloaded.
    IBundleWizard* wizard = nullptr;
    // Opens the report of a converted bundle; null: no result box.
    Prompt::ILauncher* launcher = nullptr;
    Codec::SEncoderInfo creator;
    // Where sounds the bundle lacks are fetched from; null: the process-wide library.
    SoundLibrary::CSoundLibrary* library = nullptr;
    // Where a stopped download leaves the relinks it owes to the next run; null: they last
    // as long as the session's bundle feature.
    CBundleOwedRelinks* owedRelinks = nullptr;
};

} // namespace Orsk::FileManager::Feature
