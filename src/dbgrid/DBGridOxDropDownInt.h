// Not part of the library's API: the data grid's state for buttons in cells and for the column
// drop-down list that is open, shared by DBGridOxCellButtons.cpp, DBGridOxDropDown.cpp and the
// grid's constructor.
#pragma once
#include <vector>

#include "orvex/dbgrid/DBGridOx.h"
#include "orvex/editors/DropDownFormOx.h"
#include "orvex/editors/EditButtonOx.h"
#include "orvex/editors/PopupListBoxOx.h"

namespace ox {

struct TCustomDBGridOx::CellButtonsState {
  // Stands for the column's own button in the button box: its look comes from the column's
  // ButtonStyle, its events are the column's.
  TEditButtonOx Main;
  // Runs the press, click and repeat sequences of the cell whose button is held.
  TEditButtonsBoxOx Box;
  TGridCoord Cell{-1, -1};
  TColumnOx* Column = nullptr;
};

// The current cell as the caller of a drop-down form.
struct TCustomDBGridOx::DropDownFormCaller : IDropDownFormCallerOx {
  explicit DropDownFormCaller(TCustomDBGridOx& g) : grid(g) {}
  TDataSet* CallerDataSet() const override;
  String CallerFieldName() const override;
  String CallerText() const override;
  bool CallerReadOnly() const override;
  void CallerSetValue(const TVariant& value) override;
  TRect CallerScreenRect() const override;
  void CallerButtonHeld(TEditButtonOx* button, bool held) override;
  void CallerOpeningForm(TEditButtonOx* button, TCustomDropDownFormOx*& form, TDynVarsOx& params) override;
  void CallerFormClosed(TEditButtonOx* button, bool accept, TCustomDropDownFormOx* form, TDynVarsOx& params) override;
  TCustomDBGridOx& grid;
  TColumnOx* column = nullptr;
};

struct TCustomDBGridOx::DropDownState {
  explicit DropDownState(TCustomDBGridOx& grid) : FormCaller(grid) {}
  TDropDownFormRunnerOx Forms;
  DropDownFormCaller FormCaller;
  enum class Kind { None, PickList, Lookup };
  TPopupListBoxOx* List = nullptr;  // a child component of the grid, made on first use
  Kind ListKind = Kind::None;
  TColumnOx* Column = nullptr;
  std::vector<TVariant> Keys;  // the look-up key of each row of the list
};

}  // namespace ox
