// The find dialog window ("Find text") over TDBGridOxFindDialogModel: the text, the column, the
// matching mode, the direction, case and format, and Find next. One dialog serves the program
// (FindDialog()); Execute opens it on a grid, modal or not.
#pragma once
#include "orvex/dbgrid/FindDialogModelOx.h"
#include "orvex/platform/gui/Control.h"

namespace ox {

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;

class TDBGridOxFindDlg : public TForm {
 public:
  OX_CLASS_NAME(TDBGridOxFindDlg)
  explicit TDBGridOxFindDlg(TComponent* owner = nullptr);

  TDBGridOxFindDialogModel& Model() { return model_; }
  // Opens on the grid with the text; a modal dialog returns when it is closed.
  void Execute(TCustomDBGridOx& grid, const String& text, bool modal,
               std::vector<std::pair<String, TColumnOx*>> columnFields = {});
  // Find next as the button runs it (Ctrl held turns the direction round).
  TLocateTextOutcomeOx FindNextClick();
  // The texts in the active language; list items keep their chosen index.
  void ApplyTexts();

  TEdit* cbText() const { return text_; }
  TComboBox* cbFindIn() const { return findIn_; }
  TComboBox* cbMatchinType() const { return matching_; }
  TComboBox* cbFindDirection() const { return direction_; }
  TCheckBox* cbCharCase() const { return case_; }
  TCheckBox* cbUseFormat() const { return format_; }
  TComboBox* dbcTreeFindRange() const { return treeRange_; }
  TButton* bFind() const { return find_; }
  TButton* bCancel() const { return close_; }

 private:
  void FromControls();
  TDBGridOxFindDialogModel model_;
  TLabel* textLabel_ = nullptr;
  TLabel* findInLabel_ = nullptr;
  TLabel* matchLabel_ = nullptr;
  TLabel* searchLabel_ = nullptr;
  TEdit* text_ = nullptr;
  TComboBox* findIn_ = nullptr;
  TComboBox* matching_ = nullptr;
  TComboBox* direction_ = nullptr;
  TCheckBox* case_ = nullptr;
  TCheckBox* format_ = nullptr;
  TLabel* treeLabel_ = nullptr;
  TComboBox* treeRange_ = nullptr;
  TButton* find_ = nullptr;
  TButton* close_ = nullptr;
};

// The program's find dialog. It is made on first use and owned by the window of the grid it is
// made for, so it goes while the toolkit is still there (the application object outlives it);
// once that window has gone the next call makes another.
TDBGridOxFindDlg& FindDialog(TCustomDBGridOx& grid);

}  // namespace ox
