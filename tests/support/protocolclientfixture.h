#pragma once

#include <gmock/gmock.h>

#include <cstdint>

#include "tavik/port/porterror.h"
#include "tests/support/messagelog.h"
#include "tests/support/scriptedport.h"

namespace Sorvel::Test {

// What the tests of a protocol client share: a scripted port the client sends through, a
// strict listener of the client's results (an unexpected callback fails the test), and the
// instrument's status answers, written by an endpoint of the same protocol. The test
// declares its client after deriving from this, so that the port and the listener outlive it.
template <class TListener>
class CProtocolClientFixture {
protected:
    // An answer of kind M to the client, carrying the status; what the port made of it.
    template <class M, class TClient>
    int32_t Answer(TClient& client, uint32_t status)
    {
        M answer(&client);
        answer.m_status = status;
        return m_port.Receive(WriteFrame(answer));
    }

    // The link breaks under the client.
    void Fail() { m_port.NotifyError({Tavik::Port::PORT_FAILURE, 0}); }

    CScriptedPort m_port;
    testing::StrictMock<TListener> m_listener;
};

} // namespace Sorvel::Test
