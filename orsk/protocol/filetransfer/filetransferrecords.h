#pragma once

#include <cstdint>

#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::Stream {
class IInput;
class IOutput;
}

// The records of a running transfer or erase; only the client's own sources see them.
namespace Orsk::Protocol::FileTransfer {

class CFile;

// The rate while it is not yet known.
inline constexpr double kUnknownRate = 1.7976931348623157e308;

// Progress over time. The rate stays unknown for the first three seconds, so that the
// start of a transfer does not report wild figures.
class CRateBase {
public:
    virtual ~CRateBase() = default;

    // Bytes handled so far.
    virtual uint64_t GetBytesDone() const = 0;

    void Start(int64_t now) { m_start = now; }
    // KiB per second since the start, once more than three seconds have passed.
    void UpdateRate(int64_t now);
    double GetRate() const { return m_rate; }

private:
    double m_rate = kUnknownRate;
    int64_t m_start = 0;
};

class CTransfer : public CRateBase {
public:
    uint64_t GetBytesDone() const override { return done; }
    // An empty file is whole at once: 100.
    double Percent() const;

    SFileLocation location;
    uint32_t total = 0;
    uint32_t done = 0;
};

class CDownload : public CTransfer {
public:
    Stream::IInput* input = nullptr;
    // Bytes handed to the port; done counts those whose sending completed.
    uint32_t sent = 0;
    uint32_t lastLength = 0;
};

class CUpload : public CTransfer {
public:
    Stream::IOutput* output = nullptr;
    CFile* target = nullptr;
    // The length of the read outstanding.
    uint32_t requested = 0;
};

class CErase : public CRateBase {
public:
    uint64_t GetBytesDone() const override { return static_cast<uint64_t>(done) * blockSize; }
    // Nothing to erase yet reads as 0, not as a division by zero.
    double Percent() const;

    uint32_t blockSize = 0;
    uint32_t total = 0;
    uint32_t done = 0;
    bool wholePartition = false;
};

} // namespace Orsk::Protocol::FileTransfer
