// Readable GoogleTest output for the drawing value types ("[l,t,r,b]" instead of raw bytes).
#pragma once
#include <ostream>

#include "orvex/platform/gui/Graphics.h"

namespace ox {

inline void PrintTo(const TRect& r, std::ostream* os) {
  *os << "[" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << "]";
}
inline void PrintTo(const TPoint& p, std::ostream* os) { *os << "(" << p.X << "," << p.Y << ")"; }
inline void PrintTo(const TSize& s, std::ostream* os) { *os << s.cx << "x" << s.cy; }

}  // namespace ox
