// What the two grid viewers (ox_gridview, ox_dbgridview) share: reading their numeric options,
// naming a bad option, and the picture they write headless (--png FILE or --screenshot FILE).
#pragma once
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "orvex/platform/gui/Bitmap.h"
#include "orvex/platform/gui/Canvas.h"
#include "orvex/platform/gui/Control.h"
#include "orvex/platform/gui/Platform.h"

namespace ox::viewer {

// A whole decimal number in [lo, hi] (leading zeros allowed); nothing else.
inline bool ParseInt(const char* s, long long lo, long long hi, long long& out) {
  if (!s || !*s) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(s, &end, 10);
  if (end == s || *end || errno == ERANGE || v < lo || v > hi) return false;
  out = v;
  return true;
}

// "WxH" with both sides in [50, 8000].
inline bool ParseSize(const char* s, long long& width, long long& height) {
  int w = 0, h = 0;
  char tail = 0;
  if (!s || std::sscanf(s, "%dx%d%c", &w, &h, &tail) != 2 || w < 50 || h < 50 || w > 8000 || h > 8000) return false;
  width = w, height = h;
  return true;
}

// Prints "TOOL: WHY 'ARG'" and the usage; returns the exit code for a bad command line.
inline int BadOption(const char* tool, const char* why, const char* arg, const char* usage) {
  std::fprintf(stderr, "%s: %s '%s'\n%s", tool, why, arg, usage);
  return 2;
}

// False when a window would show nowhere: no display, and no platform asked for by name (the
// toolkit then runs headless, and a viewer would wait for a window nobody sees). Prints why.
inline bool WindowCanShow(const char* tool) {
  if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("QT_QPA_PLATFORM")) return true;
  std::fprintf(stderr,
               "%s: no display to show the window on: run it under a virtual display (xvfb-run -a %s ...), "
               "or write a picture with --png FILE\n",
               tool, tool);
  return false;
}

// Writes the control's window as the screen would show it, child windows (the scroll bars)
// included; a backend without window pictures gets the control's own paint.
inline void SaveWindowPicture(TWinControl& control, const String& path) {
  TBitmap picture;
  control.HandleNeeded();
  if (!control.Peer() || !control.Peer()->GrabImage(picture)) {
    picture.SetSize(control.ClientWidth(), control.ClientHeight());
    TControlDispatch::Paint(control, picture.Canvas(), control.ClientRect());
    picture.ReleaseCanvas();
  }
  picture.SaveToFile(path);
}

}  // namespace ox::viewer
