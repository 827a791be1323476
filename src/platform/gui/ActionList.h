// Actions: a caption, hint, short cut, enabled state and handler shared by the buttons and menu
// items that run one. OnUpdate decides the enabled state; the action list calls it on idle (a
// short timer on the platform's clock), so buttons follow the state of the program without
// every change having to tell them.
#pragma once
#include <functional>
#include <vector>

#include "orvex/platform/gui/Graphics.h"

namespace ox {

class TTimer;

// "Ctrl+Shift+F5": the short cut as menus and hints show it; "" for key 0.
String ShortCutToText(Word key, TShiftState shift);

class TAction : public TComponent {
 public:
  OX_CLASS_NAME(TAction)
  explicit TAction(TComponent* owner = nullptr);
  ~TAction() override;

  const String& Caption() const { return caption_; }
  void SetCaption(const String& caption);
  const String& Hint() const { return hint_; }
  void SetHint(const String& hint);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  Word ShortCutKey() const { return shortCutKey_; }
  TShiftState ShortCutShift() const { return shortCutShift_; }
  void SetShortCut(Word key, TShiftState shift = {});
  // Runs OnUpdate, then OnExecute when enabled; returns whether it ran.
  bool Execute();
  void Update();

  std::function<void(TAction*)> OnExecute;
  std::function<void(TAction*)> OnUpdate;
  // Called after the caption, hint, short cut or enabled state changed, for the controls that
  // show the action; returns an id for removal.
  int AddChangeListener(std::function<void(TAction*)> listener);
  void RemoveChangeListener(int id);

 private:
  void Changed();
  std::vector<std::pair<int, std::function<void(TAction*)>>> listeners_;
  int nextListener_ = 1;
  String caption_;
  String hint_;
  bool enabled_ = true;
  Word shortCutKey_ = 0;
  TShiftState shortCutShift_;
};

class TActionList : public TComponent {
 public:
  OX_CLASS_NAME(TActionList)
  explicit TActionList(TComponent* owner = nullptr);
  ~TActionList() override;

  // The list orders actions it does not own (they belong to their owner); one that is freed
  // leaves the list.
  void Add(TAction* action);
  const std::vector<TAction*>& Actions() const { return actions_; }
  void UpdateActions();
  // Runs the action whose short cut this is; true when one ran.
  bool IsShortCut(Word key, TShiftState shift);
  // Milliseconds between idle updates; 0 stops them.
  int UpdateInterval() const { return interval_; }
  void SetUpdateInterval(int ms);

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  std::vector<TAction*> actions_;
  int interval_ = 200;
  TTimer* timer_ = nullptr;
};

}  // namespace ox
