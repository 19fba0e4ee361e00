#pragma once

namespace Orsk::FileManager::View {

// Told which row of a bank list the user selected: a bank, the "All" row after the banks,
// or in category mode an index into the list's category codes.
class IBankSelectionCallback {
public:
    virtual ~IBankSelectionCallback() = default;
    virtual void OnBankSelected(int row) = 0;
};

} // namespace Orsk::FileManager::View
