#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/feature/bundledialog/fit/bankfitcheck.h"
#include "orsk/filemanager/util/soundtransfer/autodeletereport.h"

class wxOutputStream;

namespace Orsk::Prompt {
class ILauncher;
}

namespace Orsk::FileManager::Feature::BundleDialog {

// One file of a bundle as its content list shows it.
struct SContentRow {
    wxString text;  // name, with " (already downloaded)" or " (already downloaded, but content differs)"
    wxString size;  // "1.0 MB"; a blank for files counted in locations
    bool downloaded = false;
};

// Rows by lower-case file type (the partition folder, or "piano", "sample", "unknown" for
// sounds the bundle leaves to the sound library), each in bundle order.
using ContentMap = std::map<wxString, std::vector<SContentRow>>;

ContentMap BuildBundleContents(const CBankFitCheck::SSetup& setup);
// "Contents of Two.ub4b": the page names the bundle, never the folder it was unpacked into.
wxString ContentListTitle(const wxString& bundleFile);
// "Two - Contents.html"; "Bundle-Content-List.html" without a bundle file.
wxString ContentListFileName(const wxString& bundleFile);
// The list as an HTML page under the title, the bundle's own files first; false when the
// stream failed.
bool WriteBundleContents(const ContentMap& contents, const wxString& itemNoun, const wxString& title,
                         wxOutputStream& output);
// Writes the list, named after the bundle, into a folder that lives until the program exits
// and opens it.
Util::SShownReport ShowBundleContents(const CBankFitCheck::SSetup& setup, Prompt::ILauncher& launcher);

} // namespace Orsk::FileManager::Feature::BundleDialog
