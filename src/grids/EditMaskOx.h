// TEditMaskOx: the edit-mask text model shared by the grids' in-place editor and the masked edit
// controls. A mask is "positions[;save literals[;blank]]": the positions are
//   0 digit, required          9 digit, optional          # digit, sign or space, optional
//   L letter, required         l letter, optional
//   A letter or digit, req.    a letter or digit, optional
//   C any character, required  c any character, optional
//   > upper case from here     < lower case from here      <> no case change
//   ! trims leading blanks of optional positions when the text is read
//   \x the character x as a literal; every other character is a literal
// The second section is 0 when the field gets the text without its literals (1 by default), the
// third the character that shows an empty position ("_" by default). Positions count code points.
#pragma once
#include <vector>

#include "orvex/platform/core/Types.h"

namespace ox {

class TEditMaskOx {
 public:
  TEditMaskOx() = default;
  explicit TEditMaskOx(const String& mask);
  bool Empty() const { return slots_.empty(); }
  int Length() const { return static_cast<int>(slots_.size()); }
  bool SaveLiterals() const { return saveLiterals_; }
  char32_t Blank() const { return blank_; }
  bool IsLiteral(int pos) const { return pos >= 0 && pos < Length() && slots_[static_cast<std::size_t>(pos)].Literal; }

  // Every position blank, the literals in place.
  String BlankText() const;
  // A value's text laid into the positions, left to right (literals in the value are skipped
  // where the mask has the same literal); what does not fit is dropped.
  String Format(const String& value) const;
  // Puts ch at the first editable position at or after pos of a masked text; returns the
  // position after it, or -1 when ch may not stand there (the text is unchanged then).
  int TypeAt(String& text, int pos, char32_t ch) const;
  // Blanks position pos when it is editable.
  void ClearAt(String& text, int pos) const;
  // Whether every required position of a masked text is filled; the first unfilled one in
  // `at` otherwise.
  bool Complete(const String& text, int* at = nullptr) const;
  // The text the field gets: blanks read as spaces (dropped before the first character with
  // "!"), literals left out unless they are saved. EConvertError "Invalid input value. Use escape
  // key to abandon changes" when a required position is empty and the text is not all blank.
  String FieldText(const String& text) const;

 private:
  enum class Kind { Literal, Digit, DigitSign, Letter, AlphaNum, Any };
  enum class Case { None, Upper, Lower };
  struct Slot {
    bool Literal = false;
    char32_t Char = 0;  // the literal
    Kind Type = Kind::Literal;
    bool Required = false;
    Case Casing = Case::None;
  };
  bool Fits(const Slot& slot, char32_t ch) const;
  std::vector<Slot> slots_;
  bool saveLiterals_ = true;
  bool trimLeading_ = false;
  char32_t blank_ = U'_';
};

}  // namespace ox
