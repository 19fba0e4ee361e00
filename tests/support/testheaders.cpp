// The unit that precompiles tests/support/testheaders.h for the test programs.
#include "tests/support/testheaders.h"
