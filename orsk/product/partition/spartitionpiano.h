#pragma once

#include <memory>

#include "orsk/product/filespec.h"
#include "orsk/product/spartition.h"

namespace Orsk::Product {

// The piano library: sound files bound to the bank of their category, saved in backups.
// Names are shown without their version suffix ("Concert 5.1" as "Concert ").
class SPartitionPiano : public SPartition {
public:
    explicit SPartitionPiano(const CFileSpec& spec);

    wxString FormatName(const wxString& name) const override;
};

// The piano library of a model whose instruments take format-6 pianos from some OS on:
// formats 5 and 6 (SPartitionPianoV6) or format 5 only (SPartitionPianoV5).
std::unique_ptr<SPartitionPiano> MakePianoPartition(bool takesFormat6);

} // namespace Orsk::Product
