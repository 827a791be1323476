// Focus: the Qt side of accessibility on the real window (offscreen): what Qt's accessibility
// API, the one its AT-SPI bridge reads, finds for a data grid, and the events
// it hears when the current cell moves. This test talks to Qt directly on purpose: it stands
// where a screen reader's bridge stands.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleTableCellInterface>
#include <QAccessibleTableInterface>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QWidget>
#include <vector>

#include "DBGridTestKit.h"
#include "QtReader.h"
#include "orvex/platform/gui/Accessible.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Platform.h"

namespace ox {
namespace {

using a11ytest::FindRole;

TEST(QtAccessible, TheGridIsATableOfTheWholeDatasetWithCellsOnDemand) {
  Platform();
  constexpr int kRows = 200000;
  TMemTableOx table;
  dbgridtest::FillTable(table, kRows);
  TDataSource source;
  source.SetDataSet(&table);
  {
    TForm form;
    form.SetClientSize(500, 300);
    auto* grid = new TDBGridOx(&form);
    grid->SetName("Orders");
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 500, 300);
    grid->SetDataSource(&source);
    form.Show();
    Application().ProcessMessages();

    std::vector<QAccessibleInterface*> tables = FindRole(QAccessible::Table);
    ASSERT_EQ(tables.size(), 1u);
    QAccessibleInterface* acc = tables[0];
    QAccessibleTableInterface* t = acc->tableInterface();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(acc->text(QAccessible::Name), "Orders");
    EXPECT_EQ(t->rowCount(), kRows);
    EXPECT_EQ(t->columnCount(), 4);
    EXPECT_EQ(t->columnDescription(1), "Name");
    EXPECT_EQ(t->rowDescription(149999), "150000");

    QAccessibleInterface* cell = t->cellAt(150000, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), "N150000");
    EXPECT_EQ(cell->role(), QAccessible::Cell);
    EXPECT_EQ(cell->parent(), acc);
    QAccessibleTableCellInterface* ci = cell->tableCellInterface();
    ASSERT_NE(ci, nullptr);
    EXPECT_EQ(ci->rowIndex(), 150000);
    EXPECT_EQ(ci->columnIndex(), 1);
    ASSERT_EQ(ci->columnHeaderCells().size(), 1);
    EXPECT_EQ(ci->columnHeaderCells()[0]->text(QAccessible::Name), "Name");
    EXPECT_EQ(ci->columnHeaderCells()[0]->role(), QAccessible::ColumnHeader);
    ASSERT_EQ(ci->rowHeaderCells().size(), 1);
    EXPECT_EQ(ci->rowHeaderCells()[0]->text(QAccessible::Name), "150001");
    // The same cell asked for twice is one object; its index among the children leads back to it.
    EXPECT_EQ(t->cellAt(150000, 1), cell);
    const int index = acc->indexOfChild(cell);
    EXPECT_EQ(acc->child(index), cell);
    EXPECT_EQ(acc->child(0)->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(t->cellAt(kRows, 0), nullptr);

    // A reader's action moves the current cell there.
    QAccessibleActionInterface* action = cell->actionInterface();
    ASSERT_NE(action, nullptr);
    action->doAction(QAccessibleActionInterface::setFocusAction());
    EXPECT_EQ(table.RecNo(), 150001);
    EXPECT_EQ(grid->SelectedIndex(), 1);
    EXPECT_EQ(acc->focusChild(), cell);
    EXPECT_FALSE(cell->rect().isEmpty());  // scrolled into view
    EXPECT_EQ(acc->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);

    // A key press moves the focus inside the table; the reader's next question finds it there.
    // (Qt hands out no events without a platform bridge, so those are the AT-SPI test's.)
    grid->SetFocus();
    Application().ProcessMessages();
    Platform().SendKey(*grid, VK_DOWN, {}, 0);
    Platform().SendKey(*grid, VK_RIGHT, {}, 0);
    Application().ProcessMessages();
    QAccessibleInterface* focus = acc->focusChild();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->tableCellInterface()->rowIndex(), 150001);
    EXPECT_EQ(focus->tableCellInterface()->columnIndex(), 2);
    EXPECT_TRUE(focus->state().focused);
    EXPECT_EQ(focus->text(QAccessible::Name), "75000.5");

    grid->SetOptions(grid->Options() + TDBGridOption::dgMultiSelect);
    ASSERT_TRUE(t->selectColumn(3));
    EXPECT_TRUE(t->isColumnSelected(3));
    EXPECT_EQ(t->selectedColumns(), QList<int>{3});
    EXPECT_EQ(t->selectedCellCount(), kRows);
    // The list stops (the count does not), and every cell in it is alive and where it says.
    const QList<QAccessibleInterface*> picked = t->selectedCells();
    ASSERT_EQ(picked.size(), 2000);
    for (int i = 0; i < picked.size(); i += 97) {
      EXPECT_EQ(picked[i]->tableCellInterface()->columnIndex(), 3);
      EXPECT_EQ(picked[i]->tableCellInterface()->rowIndex(), i);
    }
    EXPECT_EQ(picked.back()->text(QAccessible::Name), "False");  // row 1999 is odd

    // While editing, the in-place editor is the focused child.
    grid->Selection().Clear();
    grid->SetEditorMode(true);
    Application().ProcessMessages();
    ASSERT_TRUE(grid->EditorVisible());
    focus = acc->focusChild();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->role(), QAccessible::EditableText);
    EXPECT_EQ(focus->text(QAccessible::Value), "75000.5");
    // No reader: nothing is sent, and nothing asked of the model.
    EXPECT_FALSE(AccessibleListening());
  }
  source.SetDataSet(nullptr);
}

}  // namespace
}  // namespace ox
