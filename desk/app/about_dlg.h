// CAboutDlg: the about box: program name, version and build, the program's image and the
// project's address.
#pragma once

#include <QtWidgets/QDialog>

namespace desk {

// "Version %1.%2.%3 (Build %4)" with this build's numbers.
QString ProgramVersionText();
// Where the project lives (the about box's link).
QString ProjectAddress();

class CAboutDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CAboutDlg(QWidget* parent);

  static constexpr int kVersionId = 1013;
  static constexpr int kLinkId = 1098;
};

}  // namespace desk
