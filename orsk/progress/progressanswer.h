#pragma once

namespace Orsk::Progress {

// What a listener answers to a progress report: the file-transfer client, the file layer,
// the archives and the features all ask the same question.
enum EProgressAnswer : int {
    PROGRESS_CONTINUE = 0,
    PROGRESS_CANCEL = 1,
};

// The one text of each answer, for messages and test output.
constexpr const char* ProgressAnswerText(EProgressAnswer answer)
{
    switch (answer) {
    case PROGRESS_CONTINUE: return "Continue";
    case PROGRESS_CANCEL: return "Cancel";
    }
    return "Unknown answer";
}

} // namespace Orsk::Progress
