/*
 * Shows a caption-less, always-on-top tool window holding one bold label, 1.25 times the default
 * size. ShowText sets the text and resizes the window, centring it on the owner only when it is
 * first shown. The mouse handlers move the window by hand because it has no frame to drag.
 */
#include "desk/app/prompt_dlg.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace desk {

CPromptDlg::CPromptDlg(QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("PromptWindow"));
  setModal(false);
  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::Box);
  frame->setFrameShadow(QFrame::Raised);
  frame->setLineWidth(2);
  text_ = new QLabel(frame);
  text_->setObjectName(QStringLiteral("PromptText"));
  text_->setAlignment(Qt::AlignCenter);
  text_->setMinimumWidth(220);
  QFont font = text_->font();
  font.setPointSizeF(font.pointSizeF() * 1.25);
  font.setBold(true);
  text_->setFont(font);
  auto* inner = new QVBoxLayout(frame);
  inner->setContentsMargins(24, 18, 24, 18);
  inner->addWidget(text_);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);
}

void CPromptDlg::ShowText(const QString& text, QWidget* owner) {
  // The module layer writes "\r\n" line breaks.
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text_->setText(shown.trimmed());
  // Resizes to the new text before centring, so the centring uses the final size.
  adjustSize();
  if (!isVisible()) {
    if (owner != nullptr) {
      const QPoint centre = owner->mapToGlobal(owner->rect().center());
      // For an owner centred at (500,400), a 240x80 window goes to (380,360).
      move(centre - QPoint(width() / 2, height() / 2));
    }
    show();
  }
  // Paints now instead of waiting for the event loop.
  repaint();
}

QString CPromptDlg::Text() const { return text_->text(); }

void CPromptDlg::keyPressEvent(QKeyEvent* event) {
  // Enter and Escape must not close the prompt: only the operation that opened it does.
  event->accept();
}

void CPromptDlg::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    dragging_ = true;
    // The grab point is kept relative to the top-left, so the window follows the pointer without
    // jumping.
    dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
  }
}

void CPromptDlg::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_) move(event->globalPosition().toPoint() - dragOffset_);
}

void CPromptDlg::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

}  // namespace desk
