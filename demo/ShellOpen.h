// Opening a file or a web address with the desktop's default handler. Every page that offers to
// open something goes through here: the target is checked and handed to the handler as one
// argument, never through a shell, so a file name or an address taken from data cannot run a
// command.
#pragma once
#include <functional>

#include "orvex/platform/core/Types.h"

namespace ox::demo {

// Checks the target and opens it. Web addresses (http, https) and mail addresses (mailto) free
// of control characters and blanks pass as they are; anything else must name an existing file,
// which is passed by its absolute path. Other schemes ("file:", "javascript:" ...) and missing
// files raise EInvalidArgument `Cannot open "X": ...`. The launch itself does not wait for the
// handler.
void ShellOpen(const String& target);

// Whether a target would be accepted; the checked form (an absolute path for files) in `checked`.
bool ShellOpenTargetAllowed(const String& target, String* checked = nullptr, String* why = nullptr);

// Tests and automated runs: a handler that receives the checked targets instead of a launch.
// Without one, the environment variable OX_SHELL_OPEN=off makes ShellOpen do nothing (the test
// runs set it), and otherwise xdg-open is started.
using TShellOpenHandler = std::function<void(const String& checkedTarget)>;
// Returns the previous handler.
TShellOpenHandler SetShellOpenHandler(TShellOpenHandler handler);

}  // namespace ox::demo
