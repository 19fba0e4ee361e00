#pragma once

namespace Orsk::Zip {

// Progress of an archive operation. Called after every copied block with the share of all
// bytes done so far (0 to 100); any non-zero answer cancels the operation.
class IZip {
public:
    virtual int OnProgress(double percent) = 0;

protected:
    ~IZip() = default;
};

} // namespace Orsk::Zip
