// A font that follows an inherited one (the grid's, the default values') until its owner is given
// a font of its own. Changes made while following must not look like the owner's own choice, so
// they are made quietly and the owner's change handler checks Quiet().
#pragma once
#include "orvex/platform/gui/Graphics.h"

namespace ox {

class TFollowingFontOx {
 public:
  TFont& Font() const { return font_; }
  bool Quiet() const { return quiet_; }
  // Takes the inherited font's data when it differs.
  void Follow(const TFontData& wanted) const {
    if (font_.Data() == wanted) return;
    TQuiet q(*this);
    font_.SetData(wanted);
  }
  // The same for a font: nothing is compared while neither font changed.
  void Follow(const TFont& wanted) const {
    if (font_.Version() == wanted.Version()) return;
    TQuiet q(*this);
    font_.Assign(wanted);
  }
  void AssignQuietly(const TFont& font) const {
    TQuiet q(*this);
    font_.Assign(font);
  }

 private:
  struct TQuiet {
    explicit TQuiet(const TFollowingFontOx& f) : f_(f) { f_.quiet_ = true; }
    ~TQuiet() { f_.quiet_ = false; }
    const TFollowingFontOx& f_;
  };
  mutable TFont font_;
  mutable bool quiet_ = false;
};

}  // namespace ox
