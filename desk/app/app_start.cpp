#include "desk/app/app_start.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>

#include "common/platform/paths.h"
#include "desk/app/command_ids.h"
#include "desk/app/interface_languages.h"

namespace desk {

std::vector<std::string> SystemPorts() {
  std::vector<std::string> ports;
  const QDir dev(QStringLiteral("/dev"));
  for (const QString& name : dev.entryList({QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")}, QDir::System,
                                           QDir::Name))
    ports.push_back(name.toStdString());
  const QDir virtualPorts(QString::fromStdString(platform::VirtualPortsFolder()));
  for (const QFileInfo& entry : virtualPorts.entryInfoList(QDir::System | QDir::Files, QDir::Name))
    if (entry.isSymLink()) ports.push_back(entry.absoluteFilePath().toStdString());
  return ports;
}

int RunMainWindowLoop(const StartOptions& options) {
  CDeskSettings settings(options.settingsPath);
  CInterfaceLanguages languages;
  languages.Discover(options.languageFolder);
  languages.LoadById(settings.LanguageId());
  for (;;) {
    int exitCode = kNormalExitCode;
    {
      CMainFrame frame(settings, languages, options.ports);
      QObject::connect(&frame, &CMainFrame::Closed, [](int code) { QCoreApplication::exit(code); });
      frame.show();
      if (options.onShown) options.onShown(frame);
      exitCode = QCoreApplication::exec();
    }
    if (exitCode < kRestartExitCodeBase) return exitCode;
    const int index = exitCode - kRestartExitCodeBase;
    if (languages.Select(index)) settings.SaveLanguageId(languages.Entries()[static_cast<std::size_t>(index)].lcid);
  }
}

}  // namespace desk
