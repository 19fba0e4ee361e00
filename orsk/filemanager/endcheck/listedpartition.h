#pragma once

#include <vector>

#include <wx/string.h>

namespace Orsk::Product {
class SPartition;
}

namespace Orsk::FileManager::EndCheck {

// One partition as a listing shows it, with the words its files are named by.
struct SListedPartition {
    wxString name;
    // What one file of it is called ("piano"); the name where the model has no noun.
    wxString noun;
    std::vector<wxString> bankLabels;
    // The model's partition, which writes a location as the file lists show it; null writes
    // the location's number from 1.
    const Product::SPartition* model = nullptr;
};

} // namespace Orsk::FileManager::EndCheck
