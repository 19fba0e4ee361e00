/*
 * Holds the single compiled copy of the mock's special members and its strict and nice wrappers
 * for tests to link.
 */
#include "tests/support/filetransferlistener.h"

namespace Sorvel::Test {

CFileTransferListener::CFileTransferListener() = default;
CFileTransferListener::~CFileTransferListener() = default;

} // namespace Sorvel::Test

template class testing::StrictMock<Sorvel::Test::CFileTransferListener>;
template class testing::NiceMock<Sorvel::Test::CFileTransferListener>;
