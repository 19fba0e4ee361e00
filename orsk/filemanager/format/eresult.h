#pragma once

namespace Orsk::FileManager::Format {

// Results of the report streams; a short write is raised as WRITE_ERROR.
enum EResult : int {
    OK = 0,
    WRITE_ERROR = 2,
};

}  // namespace Orsk::FileManager::Format
