// TPanel: a container for application controls with a border, bevels and an optional strip
// along its bottom edge, all outside the client area so that hosted controls never cover them.
// The strip has its own painting, hit test, cursor and mouse hooks (a sizing bar, for one).
// Focusing the panel focuses its first tab-stop control.
#pragma once
#include "orvex/platform/gui/Control.h"

namespace ox {

enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum class TBevelEdge { beLeft, beTop, beRight, beBottom };
using TBevelEdges = TSet<TBevelEdge, 4>;

class TPanel : public TCustomControl {
 public:
  OX_CLASS_NAME(TPanel)
  explicit TPanel(TComponent* owner = nullptr);
  ~TPanel() override;

  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut v);
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut v);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int v);
  TBevelEdges BevelEdges() const { return bevelEdges_; }
  void SetBevelEdges(TBevelEdges v);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle v);
  // Empty space inside the bevels.
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int v);
  // Height of the strip under the client area (0: none).
  int StripHeight() const { return stripHeight_; }
  void SetStripHeight(int v);
  TCursor StripCursor() const { return stripCursor_; }
  void SetStripCursor(TCursor c) { stripCursor_ = c; }
  // The strip in window coordinates (empty without one).
  TRect StripRect() const;
  // Whether a window point lies in the strip.
  bool StripHitTest(TPoint windowPos) const { return StripRect().Contains(windowPos); }

  void SetFocus() override;
  // Focuses the first tab-stop control inside; false when there is none.
  bool FocusFirstControl() { return SelectFirst(); }

  // Strip events, window coordinates.
  std::function<void(TObject*, TCanvas&, const TRect& stripRect)> OnStripPaint;
  std::function<void(TObject*, TMouseButton, TShiftState, TPoint)> OnStripMouseDown, OnStripMouseUp;
  std::function<void(TObject*, TShiftState, TPoint)> OnStripMouseMove;

 protected:
  void PaintNonClient(TCanvas& canvas, const TRect& windowRect) override;
  void Paint(TCanvas& canvas, const TRect& updateRect) override;
  // Draws the strip; the default raises OnStripPaint or fills it with the button face.
  virtual void PaintStrip(TCanvas& canvas, const TRect& stripRect);
  void NonClientMouseDown(TMouseButton button, TShiftState shift, TPoint windowPos) override;
  void NonClientMouseMove(TShiftState shift, TPoint windowPos) override;
  void NonClientMouseUp(TMouseButton button, TShiftState shift, TPoint windowPos) override;
  TCursor NonClientCursor(TPoint windowPos) override;

 private:
  void UpdateMargins();
  int EdgeWidth() const;
  TBevelCut bevelInner_ = TBevelCut::bvNone;
  TBevelCut bevelOuter_ = TBevelCut::bvRaised;
  int bevelWidth_ = 1;
  TBevelEdges bevelEdges_{TBevelEdge::beLeft, TBevelEdge::beTop, TBevelEdge::beRight, TBevelEdge::beBottom};
  TBorderStyle borderStyle_ = TBorderStyle::bsNone;
  int borderWidth_ = 0;
  int stripHeight_ = 0;
  TCursor stripCursor_ = TCursor::crDefault;
};

}  // namespace ox
