#pragma once

#include <array>
#include <cstdint>

#include <wx/arrstr.h>
#include <wx/string.h>

namespace Orsk::Product {

// How the files of a partition use the files of other partitions: each entry says that a
// file uses a file of partition depNames[depIndex] in the slot labelled
// labels[labelIndex] (A, B, ... or 1, 2, ... or no label).
struct SBankLayout {
    static constexpr uint32_t kMaxEntries = 8;

    struct SEntry {
        int32_t depIndex = 0;
        int32_t labelIndex = 0;
        wxArrayString names; // both partition names of a combined entry ("Piano/Samp Lib")
    };

    uint32_t entryCount = 0;
    bool hasLabels = false;
    wxString slotNoun; // noun of one slot, such as "Slot"
    wxArrayString depNames;
    wxArrayString labels;
    std::array<SEntry, kMaxEntries> entries;
    // Files below this version (and sound) are offered for conversion on the instrument.
    uint32_t convertBelowVersion = 0;
    bool categoriesLocked = false;

    // Adds an entry, sharing equal names and labels; false, and nothing added, when all
    // entries are in use.
    bool AddEntry(const wxString& depName, const wxString& label, const wxArrayString& names);
};

} // namespace Orsk::Product
