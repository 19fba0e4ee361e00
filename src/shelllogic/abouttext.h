#pragma once

#include <wx/string.h>

// The texts of the Help menu's information boxes, built each time they are shown.
// What the About box says: the version line with the platform, the rights line ending with
// the year of the build, the web address, the sound library's list version (or that no list
// is loaded) and the supported products.
struct SAboutInfo {
    wxString versionString;  // name and version
    wxString buildYear;
    wxString listVersion;    // empty without a list
    wxString supportedProducts;
};
wxString MakeAboutMessage(const SAboutInfo& about);
wxString MakeAboutCaption();

// The libraries the program links, each with its licence.
wxString MakeOpenSourceNotice();
