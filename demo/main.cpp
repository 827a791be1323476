// The demonstration program: the main window and its pages. See DemoOptions.h for the command
// line. A screenshot is taken from the toolkit's own rendering of the window, the one place here
// that reaches past the windowing layer.
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <exception>

#include "DemoOptions.h"
#include "MainForm.h"
#include "orvex/platform/gui/Application.h"

using namespace ox;
using namespace ox::demo;

namespace {

// The window of the form: the visible top-level widget with its caption.
QWidget* FormWidget(const TForm1& form) {
  const QString caption = QString::fromStdString(form.Caption());
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle() == caption) return w;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  TDemoCommandLine cl;
  try {
    cl = ParseDemoCommandLine(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ox_demo: %s\n%s", e.what(), DemoUsage());
    return 2;
  }
  if (cl.Help) {
    std::fputs(DemoUsage(), stdout);
    return 0;
  }
  try {
    Platform();  // starts the toolkit, headless when there is no display
    Application().SetTitle("Orvex Main Complex Demo");
    if (cl.NonInteractive)
      Application().OnException = [](TObject*, const std::exception& e) {
        std::fprintf(stderr, "ox_demo: %s\n", e.what());
      };
    TDemoShellOptions options;
    options.DataDir = cl.DataDir;
    options.IniFileName = cl.IniFile;
    options.Language = cl.Language;
    options.Style = cl.Style;
    options.NonInteractive = cl.NonInteractive;
    TForm1 form(options);
    Application().SetMainForm(&form);
    form.Show();
    if (cl.Page > 0) form.SelectMenuRow(cl.Page);
    // The user starts in the menu; Tab goes on to the page.
    form.SetActiveControl(form.DBGridOx1);
    form.ActionList1->UpdateActions();
    if (!cl.Screenshot.empty()) {
      for (int i = 0; i < 5; ++i) Application().ProcessMessages();
      QWidget* window = FormWidget(form);
      if (!window) {
        std::fprintf(stderr, "ox_demo: the window to take a picture of was not found\n");
        return 1;
      }
      // Drop-downs and drop-down forms are windows of their own: they go into the picture where
      // they stand over the main window.
      QPixmap picture = window->grab();
      {
        QPainter painter(&picture);
        for (QWidget* top : QApplication::topLevelWidgets())
          if (top != window && top->isVisible() && top->isWindow())
            painter.drawPixmap(top->geometry().topLeft() - window->geometry().topLeft(), top->grab());
      }
      if (!picture.save(QString::fromStdString(cl.Screenshot), "PNG")) {
        std::fprintf(stderr, "ox_demo: cannot write \"%s\"\n", cl.Screenshot.c_str());
        return 1;
      }
      return form.ReportedErrors().empty() ? 0 : 3;
    }
    Application().Run();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ox_demo: %s\n", e.what());
    return 1;
  }
}
