/*
 * Builds the about dialog: the program picture on the left, the name, version, description and
 * project link stacked on the right, and a Close button below. The version numbers and the link
 * address come from build-time macros. When the build does not define them, they fall back to
 * 1.0.0, build 0 and an empty address.
 */
#include "desk/app/about_dlg.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "desk/app/icons.h"

#ifndef ORVANI_VERSION_MAJOR
#define ORVANI_VERSION_MAJOR 1
#define ORVANI_VERSION_MINOR 0
#define ORVANI_VERSION_PATCH 0
#endif
#ifndef ORVANI_VERSION_BUILD
#define ORVANI_VERSION_BUILD 0
#endif
#ifndef ORVANI_PROJECT_URL
#define ORVANI_PROJECT_URL ""
#endif

namespace desk {
namespace {
constexpr int kPictureSize = 64;
}

// The template is translated in the CAboutDlg context first, and then the four numbers fill its
// placeholders in order.
QString ProgramVersionText() {
  return CAboutDlg::tr("Version %1.%2.%3 (Build %4)")
      .arg(ORVANI_VERSION_MAJOR)
      .arg(ORVANI_VERSION_MINOR)
      .arg(ORVANI_VERSION_PATCH)
      .arg(ORVANI_VERSION_BUILD);
}

QString ProjectAddress() { return QStringLiteral(ORVANI_PROJECT_URL); }

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("About"));
  setWindowTitle(tr("About Orvani Desk"));
  auto* picture = new QLabel(this);
  picture->setPixmap(NamedIcon("app").pixmap(kPictureSize, kPictureSize));
  picture->setAlignment(Qt::AlignTop);

  auto* name = new QLabel(tr("Orvani Desk"), this);
  name->setObjectName(QStringLiteral("ProgramName"));
  QFont bold = name->font();
  bold.setBold(true);
  // The name is set in bold at 1.3 times the label's default point size.
  bold.setPointSizeF(bold.pointSizeF() * 1.3);
  name->setFont(bold);
  auto* version = new QLabel(ProgramVersionText(), this);
  version->setObjectName(QStringLiteral("ProgramVersion"));
  auto* what = new QLabel(tr("Configuration program for the Orvani speech-recognition module"), this);
  what->setWordWrap(true);
  const QString address = ProjectAddress();
  // The address is HTML-escaped before it goes into both the href and the visible text, so quotes
  // or angle brackets in it cannot break the rich-text markup.
  auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(address.toHtmlEscaped()), this);
  link->setObjectName(QStringLiteral("ProjectLink"));
  link->setTextFormat(Qt::RichText);
  link->setTextInteractionFlags(Qt::TextBrowserInteraction);
  link->setOpenExternalLinks(true);
  // An empty address, which is the default, hides the link label entirely instead of showing an
  // empty link.
  link->setVisible(!address.isEmpty());

  auto* texts = new QVBoxLayout;
  texts->setSpacing(6);
  texts->addWidget(name);
  texts->addWidget(version);
  texts->addSpacing(6);
  texts->addWidget(what);
  texts->addWidget(link);
  texts->addStretch(1);
  auto* row = new QHBoxLayout;
  row->setSpacing(16);
  row->addWidget(picture);
  row->addLayout(texts, 1);

  auto* close = new QPushButton(tr("Close"), this);
  // As the default button, Close also accepts the dialog when Enter is pressed.
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(close);

  // Passing this as the parent makes column the dialog's layout; row and buttons become its
  // children when they are added to it.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 12);
  column->addLayout(row);
  column->addLayout(buttons);
  setMinimumWidth(380);
}

}  // namespace desk
