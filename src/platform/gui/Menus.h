// Pop-up menus: a tree of TMenuItem (caption, checked, enabled, visible, click handler,
// sub-items) shown at a screen point. A caption of "-" is a separator. Items belong to their
// parent item, which frees them; their owner component only names them for streaming.
#pragma once
#include <functional>
#include <vector>

#include "orvex/platform/gui/Graphics.h"

namespace ox {

class TMenuItem : public TComponent {
 public:
  OX_CLASS_NAME(TMenuItem)
  explicit TMenuItem(TComponent* owner = nullptr);
  ~TMenuItem() override;

  // "&" before a letter marks it as the item's accelerator ("&&" is a plain "&").
  const String& Caption() const { return caption_; }
  void SetCaption(const String& c);
  bool Checked() const { return checked_; }
  void SetChecked(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool RadioItem() const { return radio_; }
  void SetRadioItem(bool v);
  bool IsLine() const { return caption_ == "-"; }

  int Count() const { return static_cast<int>(items_.size()); }
  // Raises EListError outside 0 .. Count - 1.
  TMenuItem* Items(int index) const;
  TMenuItem* Parent() const { return parent_; }
  // Takes the item (from its previous parent, if any); raises EInvalidOperation for an item that
  // would contain itself.
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  void Remove(TMenuItem* item);
  void Delete(int index);
  void Clear();
  int IndexOf(const TMenuItem* item) const;
  // Runs OnClick (enabled items only).
  virtual void Click();

  std::function<void(TObject*)> OnClick;

  // Called after anything in the tree under this item changed (an item's settings, items added
  // or removed); for the root item of a menu that shows the tree.
  void SetTreeChangeHandler(std::function<void()> handler) { onTreeChange_ = std::move(handler); }

 private:
  void Changed();
  std::function<void()> onTreeChange_;
  String caption_;
  bool checked_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  bool radio_ = false;
  TMenuItem* parent_ = nullptr;
  std::vector<TMenuItem*> items_;
};

// A new item with its settings, for building menus in one expression.
TMenuItem* NewItem(const String& caption, std::function<void(TObject*)> onClick = {}, bool checked = false,
                   bool enabled = true);
TMenuItem* NewLine();

// The caption without its "&" markers ("&&" stays one "&").
String StripAccelerator(const String& caption);

// The items of a window's main menu, which a TMenuBar shows.
class TMainMenu : public TComponent {
 public:
  OX_CLASS_NAME(TMainMenu)
  explicit TMainMenu(TComponent* owner = nullptr);
  ~TMainMenu() override;
  TMenuItem& Items() { return *items_; }
  const TMenuItem& Items() const { return *items_; }
  // Called after the tree changed; returns an id for removal.
  int AddChangeListener(std::function<void()> listener);
  void RemoveChangeListener(int id);

 private:
  std::unique_ptr<TMenuItem> items_;
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int nextListener_ = 1;
};

class TPopupMenu : public TComponent {
 public:
  OX_CLASS_NAME(TPopupMenu)
  explicit TPopupMenu(TComponent* owner = nullptr);
  ~TPopupMenu() override;

  TMenuItem& Items() { return *items_; }
  const TMenuItem& Items() const { return *items_; }
  // Raises OnPopup (which may change the items), then shows the menu at a screen point. The click
  // handler of the chosen item runs later from the event loop.
  void Popup(int screenX, int screenY);
  TComponent* PopupComponent() const { return popupComponent_; }
  void SetPopupComponent(TComponent* c) { popupComponent_ = c; }

  std::function<void(TObject*)> OnPopup;

 private:
  std::unique_ptr<TMenuItem> items_;
  TComponent* popupComponent_ = nullptr;
};

}  // namespace ox
