/*
 * Vets a target string, then passes it to an installed handler or, with none installed, to
 * xdg-open in a child process. The check runs before either route, so a refused target raises even
 * when launching is turned off by the environment. The handler is one process-wide slot with no
 * lock, so install it before other threads open anything.
 */
#include "ShellOpen.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "orvex/platform/core/Exception.h"

extern char** environ;

namespace ox::demo {

namespace {

TShellOpenHandler& Handler() {
  static TShellOpenHandler handler;
  return handler;
}

bool StartsWithNoCase(const String& s, const char* prefix) {
  std::size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

bool HasSchemeForm(const String& s) {
  std::size_t colon = s.find(':');
  if (colon == String::npos || colon < 2) return false;  // "C:" style and bare names are paths
  for (std::size_t i = 0; i < colon; ++i) {
    char c = s[i];
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
    if (!ok) return false;
  }
  return true;
}

void Launch(const String& target) {
  const char* off = std::getenv("OX_SHELL_OPEN");
  if (off && std::strcmp(off, "off") == 0) return;
  char program[] = "xdg-open";
  String arg = target;
  char* argv[] = {program, arg.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number instead of setting errno, hence strerror(rc).
  int rc = ::posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
  if (rc != 0) throw EInvalidOperation("Cannot start xdg-open to open \"" + target + "\": " + std::strerror(rc));
  // The handler may run for as long as the user keeps it open; reap it without waiting here.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace

bool ShellOpenTargetAllowed(const String& target, String* checked, String* why) {
  auto refuse = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (target.empty()) return refuse("nothing to open");
  // Unsigned, so UTF-8 bytes from 0x80 up pass; as negative signed chars they would count as below
  // 0x20.
  for (unsigned char c : target)
    if (c < 0x20 || c == 0x7F) return refuse("it holds control characters");
  // Decided by form alone: an existing file named "notes:today" is refused here, while
  // "./notes:today" goes on as a path.
  if (HasSchemeForm(target)) {
    bool web = StartsWithNoCase(target, "http://") || StartsWithNoCase(target, "https://");
    bool mail = StartsWithNoCase(target, "mailto:");
    if (!web && !mail) return refuse("only web and mail addresses and existing files are opened");
    if (target.find(' ') != String::npos) return refuse("an address cannot hold blanks");
    if (web && target.find_first_not_of("/", target.find(':') + 1) == String::npos) return refuse("the address names no host");
    if (checked) *checked = target;
    return true;
  }
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(target, ec);
  if (ec || !std::filesystem::exists(p, ec)) return refuse("the file does not exist");
  // An absolute path never starts with "-", so the handler cannot take it for an option.
  if (checked) *checked = p.lexically_normal().string();
  return true;
}

void ShellOpen(const String& target) {
  String checked, why;
  if (!ShellOpenTargetAllowed(target, &checked, &why)) throw EInvalidArgument("Cannot open \"" + target + "\": " + why);
  if (Handler()) {
    Handler()(checked);
    return;
  }
  Launch(checked);
}

TShellOpenHandler SetShellOpenHandler(TShellOpenHandler handler) {
  // A moved-from std::function has an unspecified value, so the slot is assigned right after.
  // Passing an empty handler brings back the launch.
  TShellOpenHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

}  // namespace ox::demo
