#pragma once

#include "orsk/filemanager/format/formatstreamhtml.h"

namespace programConverter::htmlReport {

// The conversion report's page: the report table with a switch in the header that hides
// the rows of programs converted without issues (rows of class "hide").
class CReportStream : public Orsk::FileManager::Format::CFormatStreamHTML {
public:
    using CFormatStreamHTML::CFormatStreamHTML;

    void AddStyle() override;
    void AddHead() override;
    void AddHeaderContent() override;
};

} // namespace programConverter::htmlReport
