#include "desk/app/mouth_view.h"

#include <QtGui/QPainter>
#include <QtGui/QPen>

#include <algorithm>

namespace desk {
namespace {

constexpr int kMargin = 15;       // the lips keep this far from the control's edges
constexpr int kLipPen = 8;
const QColor kLipColour(224, 64, 64);
const QColor kInsideColour(32, 0, 0);
// The opening is position x height x 3 / 248: the widest position opens the mouth to about
// three eighths of the height on each side of the middle.
constexpr int kOpeningNumerator = 3, kOpeningDenominator = 248;
// The lower lip sits this far below the upper one when the mouth is closed.
constexpr int kClosedGap = 3;

}  // namespace

CMouthView::CMouthView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Mouth"));
  setMinimumSize(220, 150);
}

void CMouthView::SetPosition(int position) {
  position_ = std::clamp(position, kClosed, kWidest);
  repaint();
}

QPainterPath CMouthView::MouthPath(const QRect& control, int position) {
  const int cx = control.left() + control.width() / 2;
  const int cy = control.top() + control.height() / 2;
  const QRect inner = control.adjusted(kMargin, kMargin, -kMargin, -kMargin);
  const int w = inner.width(), h = inner.height();
  const int left = cx - w / 4, right = cx + w / 4;
  const int opening = position * h * kOpeningNumerator / kOpeningDenominator;
  const int top = cy - opening, bottom = cy + kClosedGap + opening;
  // One closed Bezier of 13 points: the upper lip from left to right, the lower lip back.
  const QPointF points[13] = {
      {double(left), double(cy)},          {double(left + w / 10), double(cy)},
      {double(cx - w / 8), double(top - h / 12)}, {double(cx), double(top)},
      {double(cx + w / 8), double(top - h / 12)}, {double(right - w / 10), double(cy)},
      {double(right), double(cy)},         {double(right - w / 10), double(cy)},
      {double(cx + w / 8), double(bottom)}, {double(cx), double(bottom)},
      {double(cx - w / 8), double(bottom)}, {double(left + w / 10), double(cy)},
      {double(left), double(cy)}};
  QPainterPath path(points[0]);
  for (int n = 1; n + 2 < 13; n += 3) path.cubicTo(points[n], points[n + 1], points[n + 2]);
  path.closeSubpath();
  return path;
}

void CMouthView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Button));
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(kLipColour, kLipPen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(kInsideColour);
  painter.drawPath(MouthPath(rect(), position_));
}

}  // namespace desk
