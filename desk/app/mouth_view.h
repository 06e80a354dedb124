// CMouthView: the animated mouth of the lip-sync tool. The lips are one closed Bezier curve
// whose opening grows with the mouth position the module reports (0 closed, 31 widest).
#pragma once

#include <QtGui/QPainterPath>
#include <QtWidgets/QWidget>

namespace desk {

class CMouthView : public QWidget {
  Q_OBJECT
 public:
  explicit CMouthView(QWidget* parent);

  static constexpr int kControlId = 1104;
  static constexpr int kClosed = 0;
  static constexpr int kWidest = 31;
  static constexpr int kInitialPosition = 15;

  // Sets the position and redraws at once.
  void SetPosition(int position);
  int Position() const { return position_; }

  // The lips in a control of this size at this position.
  static QPainterPath MouthPath(const QRect& control, int position);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int position_ = kInitialPosition;
};

}  // namespace desk
