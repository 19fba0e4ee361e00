#pragma once

#include <wx/string.h>

namespace Orsk::FileManager {

class CPartition;

// How a bank list shows the banks of a live partition. Every dialog that lists banks to
// choose from counts and words them here, so that they agree with each other.

// The files of the partition whose stored bank is bank; every file for
// SDownloadTarget::kEveryBank.
unsigned CountFilesInBank(const CPartition& partition, int bank);

// The row of one bank: its label and the files it holds, "A (12 programs)", "B (1 program)";
// for SDownloadTarget::kEveryBank, "All Banks (20 programs)". noun is the partition's item
// noun as the list shows it; it takes an "s" unless the count is 1. A bank the partition
// lacks has no label.
wxString BankRowText(const CPartition& partition, int bank, const wxString& noun);

} // namespace Orsk::FileManager
