#pragma once

// The headers nearly every test file includes, precompiled once for all the test programs of
// the test command's build (tests/CMakeLists.txt): gtest's, gmock's, the toolkit's base and the
// standard library's most used. A header listed here reaches every test file, so it holds
// only those that are parsed again in every unit anyway.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/event.h>
#include <wx/filename.h>
#include <wx/string.h>
