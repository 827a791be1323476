// What the Qt accessibility tests share: finding widgets by accessible role as a reader's
// bridge does.
#pragma once
#include <QAccessible>
#include <QAccessibleTableCellInterface>
#include <QApplication>
#include <QWidget>
#include <vector>

namespace ox::a11ytest {

// Every widget of the form's window whose accessible role is `role`.
inline std::vector<QAccessibleInterface*> FindRole(QAccessible::Role role) {
  std::vector<QAccessibleInterface*> out;
  for (QWidget* top : QApplication::topLevelWidgets())
    for (QWidget* w : top->findChildren<QWidget*>())
      if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w); i && i->role() == role) out.push_back(i);
  return out;
}

}  // namespace ox::a11ytest
