/*
 * Builds the find window in code and connects its controls to the model that does the searching.
 * Execute loads the model for a grid, copies its lists and choices into the controls and shows the
 * window. A search, started by the button or by Enter in the text box, first copies the controls
 * back into the model and then runs it. FindDialog hands out one shared window, remade after its
 * owner has gone.
 */
#include "orvex/dbgrid/FindDialogOx.h"

#include "orvex/platform/core/LanguageConsts.h"
#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/platform/gui/StdCtrls.h"

namespace ox {

namespace {
using Dir = TFindDialogDirectionOx;
using LTM = TLocateTextMatchingOx;
}  // namespace

TDBGridOxFindDlg::TDBGridOxFindDlg(TComponent* owner) : TForm(owner) {
  SetBounds(200, 200, 380, 190);
  auto label = [this](int top) {
    auto* l = new TLabel(this);
    l->SetParent(this);
    l->SetBounds(10, top + 3, 90, 18);
    return l;
  };
  textLabel_ = label(10);
  findInLabel_ = label(40);
  matchLabel_ = label(70);
  searchLabel_ = label(100);
  text_ = new TEdit(this);
  text_->SetParent(this);
  text_->SetBounds(105, 10, 160, 22);
  findIn_ = new TComboBox(this);
  findIn_->SetParent(this);
  findIn_->SetBounds(105, 40, 160, 22);
  matching_ = new TComboBox(this);
  matching_->SetParent(this);
  matching_->SetBounds(105, 70, 160, 22);
  direction_ = new TComboBox(this);
  direction_->SetParent(this);
  direction_->SetBounds(105, 100, 160, 22);
  case_ = new TCheckBox(this);
  case_->SetParent(this);
  case_->SetBounds(10, 132, 170, 20);
  format_ = new TCheckBox(this);
  format_->SetParent(this);
  format_->SetBounds(185, 132, 170, 20);
  treeLabel_ = label(160);
  treeRange_ = new TComboBox(this);
  treeRange_->SetParent(this);
  treeRange_->SetBounds(105, 160, 160, 22);
  treeRange_->OnChange = [this](TObject*) {
    model_.SetTreeRange(static_cast<TLocateTreeFindRangeOx>(std::max(0, treeRange_->ItemIndex())));
  };
  find_ = new TButton(this);
  find_->SetParent(this);
  find_->SetBounds(275, 10, 95, 26);
  find_->OnClick = [this](TObject*) { FindNextClick(); };
  close_ = new TButton(this);
  close_->SetParent(this);
  close_->SetBounds(275, 42, 95, 26);
  close_->OnClick = [this](TObject*) {
    // A modal window ends by its modal result, which lets ShowModal return to Execute; a modeless
    // one is simply closed.
    if (Modal()) {
      SetModalResult(TModalResult::mrCancel);
    } else {
      Close();
    }
  };
  // A change of what is searched for starts from the first try again.
  text_->OnChange = [this](TObject*) { model_.SetText(text_->Text()); };
  findIn_->OnChange = [this](TObject*) { model_.SetFindInIndex(findIn_->ItemIndex()); };
  direction_->OnChange = [this](TObject*) { model_.SetDirection(static_cast<Dir>(direction_->ItemIndex())); };
  // Clearing the key marks it as handled, so Enter and Escape go no further. In a modal dialog
  // Escape is left untouched here.
  text_->OnKeyDown = [this](TObject*, Word& key, TShiftState) {
    if (key == VK_RETURN) {
      key = 0;
      FindNextClick();
    } else if (key == VK_ESCAPE && !Modal()) {
      key = 0;
      Close();
    }
  };
  // The lists must be filled before an index can be chosen in them. Index 2 is All, the direction
  // the model starts with.
  ApplyTexts();
  matching_->SetItemIndex(0);
  direction_->SetItemIndex(2);
  treeRange_->SetItemIndex(0);
}

void TDBGridOxFindDlg::ApplyTexts() {
  const TOrvexLanguageConsts& t = OrvexLanguageConsts();
  SetCaption(t.DBGridOxFindDlg_Caption());
  textLabel_->SetCaption(t.DBGridOxFindDlg_FindWhat());
  findInLabel_->SetCaption(t.DBGridOxFindDlg_FindIn());
  matchLabel_->SetCaption(t.DBGridOxFindDlg_Match());
  searchLabel_->SetCaption(t.DBGridOxFindDlg_Search());
  case_->SetCaption(t.DBGridOxFindDlg_MatchCase());
  format_->SetCaption(t.DBGridOxFindDlg_MatchFormat());
  find_->SetCaption(t.DBGridOxFindDlg_FindNext());
  close_->SetCaption(t.DBGridOxFindDlg_Close());
  matching_->SetItems(TDBGridOxFindDialogModel::MatchingItems());
  direction_->SetItems(TDBGridOxFindDialogModel::DirectionItems());
  treeLabel_->SetCaption(t.DBGridOxFindDlg_FindInTree());
  treeRange_->SetItems(TDBGridOxFindDialogModel::TreeRangeItems());
  // Only the last entry, the one for all columns, depends on the language; the others are column
  // captions and stay. The list is empty until the first Execute.
  if (!findIn_->Items().empty()) {
    std::vector<String> items = findIn_->Items();
    items.back() = t.FindItemNameAllOx();
    findIn_->SetItems(items);
  }
}

void TDBGridOxFindDlg::Execute(TCustomDBGridOx& grid, const String& text, bool modal,
                               std::vector<std::pair<String, TColumnOx*>> columnFields) {
  ApplyTexts();
  model_.Execute(grid, text, std::move(columnFields));
  // The model already holds this text, so a change event raised here finds nothing new and has no
  // effect on the first-try state.
  text_->SetText(text);
  findIn_->SetItems(model_.FindInItems());
  findIn_->SetItemIndex(model_.FindInIndex());
  // The model keeps its direction from one opening to the next, so the control is set from it and
  // not to a fixed default.
  direction_->SetItemIndex(static_cast<int>(model_.Direction()));
  // The tree-range row shows for a table in tree mode only; the dialog ends above it otherwise.
  const bool tree = model_.TreeRangeShown();
  treeLabel_->SetVisible(tree);
  treeRange_->SetVisible(tree);
  // The tree row ends at 160 + 22 = 182 and the check boxes at 132 + 20 = 152, so both heights
  // leave a small margin below the last visible row.
  SetClientSize(ClientWidth(), tree ? 192 : 158);
  if (modal) {
    ShowModal();
    return;
  }
  Show();
  if (text_->CanFocus()) text_->SetFocus();
}

// Matching, case and format have no change handlers, so this is the only way they reach the model.
// Calling it before each search is harmless to the first-try state, since setters given an
// unchanged value return early. The max with 0 turns a missing choice (-1) into the first item.
void TDBGridOxFindDlg::FromControls() {
  model_.SetText(text_->Text());
  model_.SetFindInIndex(findIn_->ItemIndex());
  model_.SetMatching(static_cast<LTM>(std::max(0, matching_->ItemIndex())));
  model_.SetDirection(static_cast<Dir>(std::max(0, direction_->ItemIndex())));
  model_.SetMatchCase(case_->Checked());
  model_.SetMatchFormat(format_->Checked());
  model_.SetTreeRange(static_cast<TLocateTreeFindRangeOx>(std::max(0, treeRange_->ItemIndex())));
}

TLocateTextOutcomeOx TDBGridOxFindDlg::FindNextClick() {
  FromControls();
  // Ctrl is read at the moment of the search, so it works the same for the button and for Enter.
  return model_.FindNext(KeyboardShiftState().Contains(TShiftStateItem::ssCtrl));
}

TDBGridOxFindDlg& FindDialog(TCustomDBGridOx& grid) {
  // A weak reference, because the owner window deletes the dialog; it then reads as null and the
  // code below makes a new one.
  static TWeakRef made;
  if (auto* dlg = static_cast<TDBGridOxFindDlg*>(made.Get())) return *dlg;
  // Climbs to the outermost parent, so the dialog belongs to the whole window and outlives a grid
  // that is removed from it.
  TControl* window = &grid;
  while (window->Parent()) window = window->Parent();
  auto* dlg = new TDBGridOxFindDlg(window);
  made = TWeakRef(dlg);
  return *dlg;
}

}  // namespace ox
