// Helpers shared by the data grid's source files; not installed.
#pragma once

namespace ox::dbgrid_detail {

// Counts a nesting level for the scope, also on exceptions.
class TLevel {
 public:
  explicit TLevel(int& level) : level_(level) { ++level_; }
  ~TLevel() { --level_; }
  TLevel(const TLevel&) = delete;
  TLevel& operator=(const TLevel&) = delete;

 private:
  int& level_;
};

}  // namespace ox::dbgrid_detail
