#pragma once
// The session file as JSON text, written and read by our own code: the key
// order, the layout, the float forms and every reading message with its
// position are fixed exactly.

#include <string>
#include <string_view>

#include "session/session.h"
#include "support/error.h"

namespace varnokt {

// One pretty-printed object, two blanks per level, no newline at the end.
std::string session_to_json(const Session& session);

// The session a file's bytes hold, in object or array form, or one message:
// "stream did not contain valid UTF-8", or the reading failure followed by
// " at line {} column {}".
Result<Session> session_from_json(std::string_view bytes);

}  // namespace varnokt
