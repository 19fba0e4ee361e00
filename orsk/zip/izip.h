#pragma once

#include "orsk/progress/progressanswer.h"

namespace Orsk::Zip {

// Progress of an archive operation. Called after every copied block with the share of all
// bytes done so far (0 to 100); answering cancel ends the operation.
class IZip {
public:
    virtual Progress::EProgressAnswer OnProgress(double percent) = 0;

protected:
    ~IZip() = default;
};

} // namespace Orsk::Zip
