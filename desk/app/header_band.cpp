/*
 * Builds the header widget: an inner band painted white with black text, holding a bold title, an
 * indented subtitle and a 32-pixel icon at the right, followed by a sunken horizontal line,
 * stacked with no margins or spacing. The setters and getters forward to the two labels kept in
 * title_ and subtitle_.
 */
#include "desk/app/header_band.h"

#include <QtGui/QIcon>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace desk {
namespace {
constexpr int kHeaderIconSize = 32;
}

CHeaderBand::CHeaderBand(const QString& title, const QString& subtitle, const QIcon& icon,
                         QWidget* parent)
    : QWidget(parent) {
  auto* band = new QWidget(this);
  band->setObjectName(QStringLiteral("HeaderBand"));
  // Without autoFillBackground the band would not paint its palette's Window colour and would show
  // the parent's background instead.
  band->setAutoFillBackground(true);
  QPalette white = band->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  band->setPalette(white);

  title_ = new QLabel(title, band);
  title_->setObjectName(QStringLiteral("HeaderTitle"));
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  subtitle_ = new QLabel(subtitle, band);
  subtitle_->setObjectName(QStringLiteral("HeaderSubtitle"));
  subtitle_->setIndent(12);
  auto* iconLabel = new QLabel(band);
  // The icon is rendered once into a pixmap here, so it stays fixed for the band's lifetime.
  iconLabel->setPixmap(icon.pixmap(kHeaderIconSize, kHeaderIconSize));

  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  texts->addWidget(title_);
  texts->addWidget(subtitle_);
  auto* row = new QHBoxLayout(band);
  row->setContentsMargins(12, 10, 12, 10);
  // The stretch of 1 gives the texts all spare width, which keeps the icon at the right edge.
  row->addLayout(texts, 1);
  row->addWidget(iconLabel, 0, Qt::AlignRight | Qt::AlignVCenter);

  auto* separator = new QFrame(this);
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(band);
  column->addWidget(separator);
}

void CHeaderBand::SetTitle(const QString& title) { title_->setText(title); }
void CHeaderBand::SetSubtitle(const QString& subtitle) { subtitle_->setText(subtitle); }
QString CHeaderBand::Title() const { return title_->text(); }
QString CHeaderBand::Subtitle() const { return subtitle_->text(); }

}  // namespace desk
