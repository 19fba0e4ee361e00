#pragma once

#include <memory>

#include "orsk/product/filespec.h"
#include "orsk/product/partition/partitiontexts.h"
#include "orsk/product/spartition.h"

namespace Orsk::Product {

// The sample library, saved in backups. Its lists show a sample's sound category, its
// name without the part after the last "_", and that part as the info column.
class SPartitionSampLib : public SPartition {
public:
    explicit SPartitionSampLib(const CFileSpec& spec);

    wxString FormatCategory(uint32_t category) const override;
    wxString FormatName(const wxString& name) const override;
    wxString FormatInfo(const wxString& name) const override;

    // Older sample formats that the model converts before download: "usmp" and "usmp3"
    // files (type "usmp", any version).
    void AddConvertibleSampleKind();
    void AddConvertibleSample3Kind();

protected:
    SPartitionSampLib(const CFileSpec& spec, ESampleNameMode mode);

private:
    ESampleNameMode m_nameMode;
};

// The sample library of a model whose instruments take format-2 samples from some OS and
// build on: formats 1 and 2 (SPartitionSampLibV2) or format 1 only (SPartitionSampLibV1).
std::unique_ptr<SPartitionSampLib> MakeSampleLibraryPartition(bool takesFormat2);

} // namespace Orsk::Product
