// CPromptDlg: the small floating window shown while the module is busy ("Speak now...",
// "Recording...\r\n(Press again to stop)"). It has no caption; pressing the mouse anywhere in
// it drags it; Enter and Escape do nothing. Showing it again replaces the text in place.
#pragma once

#include <QtCore/QPoint>
#include <QtWidgets/QDialog>

class QLabel;

namespace desk {

class CPromptDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CPromptDlg(QWidget* owner);

  // Creates and shows the window centred on `owner` the first time; later calls only
  // replace the text. The window is painted before this returns, so a long exchange that
  // follows never leaves an empty frame on the screen.
  void ShowText(const QString& text, QWidget* owner);
  QString Text() const;

  static constexpr int kTextControlId = 1009;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QLabel* text_;
  bool dragging_ = false;
  QPoint dragOffset_;
};

}  // namespace desk
