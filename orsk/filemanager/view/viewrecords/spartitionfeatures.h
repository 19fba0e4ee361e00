#pragma once

#include <wx/string.h>

#include "orsk/filemanager/view/viewrecords/formatdummy.h"

namespace Orsk::FileManager::View {

// The view switches, formatter and nouns of one partition page, filled by the partition's
// description (Orsk::Product::SPartition::GetFeatures) and copied whole into the page, its
// panes, their lists and the inspector. Fields the partition does not fill keep these
// defaults: a default record shows empty texts, calls items "sound"/"sounds" and offers
// the sound transfers.
struct SPartitionFeatures {
    const IFormatter* formatter = &CFormatDummy::GetShared();
    bool modelFlag1 = false;
    bool modelFlag2 = false;
    bool searchCategories = false; // the librarian's search also matches category names
    bool modelFlag4 = true;
    bool canSetCategory = false;   // the rename dialog offers the category
    bool protocolAbove3 = false;
    bool hasDependencies = false;  // the instrument reports dependencies for the partition
    bool bundles = false;          // the model makes bundles of the partition's items
    bool protocolAbove4 = false;
    bool modelFlag5 = false;
    bool modelFlag6 = false;       // a file may take four locations (continuation rows)
    bool dualViewAllowed = false;
    bool localDependencies = false; // the users of a file are worked out on the computer
    wxString itemNoun = "sound";
    wxString singularNoun = "sound";
    wxString pluralNoun = "sounds";
    bool isSampleLibrary = false;
    bool isPiano = false;
    bool isListPartition = false;
    bool descriptionFlag1 = false;
    bool soundTransfers = true;    // Sound Download and Sound Upload are offered
    bool descriptionFlag2 = true;
};

} // namespace Orsk::FileManager::View
