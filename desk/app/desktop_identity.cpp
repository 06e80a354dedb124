#include "desk/app/desktop_identity.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>

#include "desk/app/icons.h"

namespace desk {

void ApplyDesktopIdentity() {
  // The window class comes from the application name (and argv[0]); set here so a
  // renamed or wrapped program still matches the desktop entry.
  QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
  QGuiApplication::setWindowIcon(QIcon::fromTheme(QString::fromLatin1(kDesktopFileName), NamedIcon("app")));
}

}  // namespace desk
