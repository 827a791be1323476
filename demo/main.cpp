// Demonstration program. A placeholder window until the shell with its pages arrives.
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QString>
#include <cstring>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QString screenshot;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--screenshot") == 0) screenshot = QString::fromLocal8Bit(argv[i + 1]);

  QLabel window(QStringLiteral("Orvex demonstration\n\nThe pages arrive with the components they show."));
  window.setWindowTitle(QStringLiteral("Orvex demonstration"));
  window.setAlignment(Qt::AlignCenter);
  window.resize(800, 500);
  window.show();
  if (!screenshot.isEmpty()) {
    app.processEvents();
    return window.grab().save(screenshot) ? 0 : 1;
  }
  return app.exec();
}
