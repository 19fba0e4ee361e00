#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tavik/protocol/filetransfer/filemessages.h"
#include "tavik/protocol/filetransfer/partitionmessages.h"

namespace Tavik::Port {
class CProtocolBase;
}

namespace Sim {

// Replies that break the limits of the message classes on purpose, as a faulty instrument
// sends them: names longer than a text field holds, more records than a reply has room for.
// A test asks for one; the next reply of its kind is written field by field from the reply
// the instrument would otherwise have sent.
class CStretchedReplies {
public:
    CStretchedReplies(Tavik::Port::CProtocolBase& endpoint, uint32_t maxMessageSize)
        : m_endpoint(endpoint), m_maxMessageSize(maxMessageSize)
    {
    }

    // The next reply that carries names (file information, partition or bank list) sends
    // every name with this many bytes.
    void StretchNextNames(uint32_t length) { m_names = length; }
    // The next partition list, bank list or dependency reply claims this many records and
    // carries them all.
    void OverstateNextCount(uint32_t count) { m_count = count; }

    // Each sends the reply stretched when a test asked for it (true), else leaves the reply
    // to be sent as it is (false).
    bool Send(const Tavik::Protocol::FileTransfer::CRpyPartList& reply);
    bool Send(const Tavik::Protocol::FileTransfer::CRpyBankList& reply);
    bool Send(const Tavik::Protocol::FileTransfer::CRpyFileInfo& reply);
    bool Send(const Tavik::Protocol::FileTransfer::CRpyFileGetDependency& reply,
              const std::vector<Tavik::Protocol::FileTransfer::SDepSpec>& dependencies);

private:
    std::string Stretch(const char* name) const;

    Tavik::Port::CProtocolBase& m_endpoint;
    uint32_t m_maxMessageSize;
    uint32_t m_names = 0;
    uint32_t m_count = 0;
};

} // namespace Sim
