// Helpers for the axis tests: an owner that records what the axis tells its grid, an axis built
// from explicit lengths, and the exception-text check.
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "orvex/grids/GridAxisDataOx.h"

namespace ox::axistest {

// Every notification as one line of text, in order, so a test compares the whole sequence.
class RecordingOwner : public IGridAxisOwnerOx {
 public:
  std::vector<std::string> log;
  int rebuilds = 0;

  void AxisCelLenChanged(const TGridAxisDataOx&, std::int32_t index, std::int32_t oldLen,
                         std::int32_t newLen) override {
    log.push_back("len " + std::to_string(index) + " " + std::to_string(oldLen) + "->" + std::to_string(newLen));
  }
  void AxisCelMoved(const TGridAxisDataOx&, std::int32_t from, std::int32_t to) override {
    log.push_back("moved " + std::to_string(from) + "->" + std::to_string(to));
  }
  void AxisCheckCurCell(const TGridAxisDataOx&) override { log.push_back("curcell"); }
  void AxisBoundariesChanged(const TGridAxisDataOx&) override { log.push_back("bounds"); }
  void AxisRolStartVisPosChanged(const TGridAxisDataOx&, std::int64_t oldPos, std::int64_t newPos) override {
    log.push_back("scroll " + std::to_string(oldPos) + "->" + std::to_string(newPos));
  }
  void AxisRolPositionsChanged(const TGridAxisDataOx&) override { ++rebuilds; }
  std::vector<std::string> Take() {
    std::vector<std::string> r;
    r.swap(log);
    return r;
  }
};

struct AxisShape {
  std::vector<std::int32_t> fixed;
  std::vector<std::int32_t> rol;
  std::vector<std::int32_t> contra;
  std::int32_t frozen = 0;
  std::int32_t clientStart = 0;
  std::int32_t clientStop = 0;
  std::int32_t lineWidth = 0;
};

// Sets counts, then lengths, then the client span: the order a grid uses.
inline void Shape(TGridAxisDataOx& a, const AxisShape& s) {
  a.SetCelCounts({static_cast<std::int32_t>(s.fixed.size()), static_cast<std::int32_t>(s.rol.size()),
                  static_cast<std::int32_t>(s.contra.size()), s.frozen});
  for (std::size_t i = 0; i < s.fixed.size(); ++i) a.SetFixedCelLens(static_cast<std::int32_t>(i), s.fixed[i]);
  a.AssignRolCelLens(s.rol);
  for (std::size_t i = 0; i < s.contra.size(); ++i) a.SetContraCelLens(static_cast<std::int32_t>(i), s.contra[i]);
  a.SetBoundaries(s.clientStart, s.clientStop, s.clientStart, s.clientStop, s.lineWidth);
}

inline std::vector<std::int32_t> Repeat(std::int32_t n, std::int32_t len) {
  return std::vector<std::int32_t>(static_cast<std::size_t>(n), len);
}

// A test-case name for a parameterised table row from its description.
struct CaseName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    std::string n = info.param.name;
    for (char& ch : n)
      if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
  }
};

// Runs `f`, which must raise EInvalidGridOperationOx with exactly `text`.
template <typename F>
::testing::AssertionResult RaisesGridError(F&& f, const std::string& text) {
  try {
    f();
  } catch (const EInvalidGridOperationOx& e) {
    if (text == e.what()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "message \"" << e.what() << "\", expected \"" << text << "\"";
  } catch (const std::exception& e) {
    return ::testing::AssertionFailure() << "other exception: " << e.what();
  }
  return ::testing::AssertionFailure() << "nothing raised, expected \"" << text << "\"";
}

}  // namespace ox::axistest

namespace ox {
namespace {
// Table rows print as their description when a case fails (found by argument-dependent lookup
// for the row types of the tests' own unnamed namespace).
template <typename T>
  requires requires(const T& t) { t.name; }
void PrintTo(const T& row, std::ostream* os) {
  *os << row.name;
}
}  // namespace
}  // namespace ox
