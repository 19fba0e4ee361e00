#pragma once

#include <functional>

#include "orsk/filemanager/localfileptr.h"

namespace Orsk::FileManager {
class CLocalFileCollection;
}

// What a bundle chosen for download becomes before it goes into the instrument: a bundle of
// an older model is converted first and the converted bundle is downloaded in its place.
enum EBundleConversion : int {
    BUNDLE_AS_CHOSEN = 0,    // no conversion needed: the chosen bundle is downloaded
    BUNDLE_CONVERTED = 1,    // the converted bundle replaced the chosen one
    BUNDLE_NOT_CONVERTED = 2,  // the conversion failed or was cancelled; it told the user
    BUNDLE_NO_OUTPUT = 3,    // the conversion answered success but made no file
};

// Converts the files into the output collection; answers the converter's result (above 1
// for a failure).
using CBundleConverter =
    std::function<int(const Orsk::FileManager::CLocalFileCollection&, Orsk::FileManager::CLocalFileCollection&)>;

// Converts the bundle when it needs it; on BUNDLE_CONVERTED the bundle is the converted one,
// otherwise it stays as chosen.
EBundleConversion ConvertBundleForDownload(Orsk::FileManager::CLocalFilePtr& bundle, bool needsConversion,
                                           const CBundleConverter& convert);
