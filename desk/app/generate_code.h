// "Generate Code...": chooses the code template and the output file with a save dialog and
// runs the template over the content store. The frame only calls GenerateCode.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class CProgramData;
class IUserInterface;
class QWidget;

namespace platform {
class CProgramSettings;
}

namespace desk {

// What the save dialog is asked to show.
struct CodeFileRequest {
  QString proposedName;  // may be empty
  QString defaultSuffix;
  QStringList filters;   // "Description (*.ext)", in the order of the template filter
};
// The dialog's answer: an empty path is Cancel.
struct CodeFileChoice {
  QString path;
  int filterIndex = -1;
};
// Test hook: answers the save dialog when set.
using CodeFileChooser = std::function<CodeFileChoice(const CodeFileRequest&)>;
void SetCodeFileChooser(CodeFileChooser chooser);

// language: the module's built-in language (%1 of the templates).
void GenerateCode(QWidget* parent, CProgramData& data, IUserInterface& ui, const platform::CProgramSettings& settings,
                  int language);

}  // namespace desk
