// Reads the entries of a Qt translation file (.ts): what the translation tests and the
// completeness check look at.
#pragma once

#include <QtCore/QString>

#include <vector>

namespace desk::test {

struct TsEntry {
  QString context;
  QString source;
  QString translation;
  QString type;  // the translation's type attribute: "" when finished, "unfinished", "vanished", ...
};

struct TsFile {
  QString language;  // the file's language attribute, e.g. "de_DE"
  std::vector<TsEntry> entries;
  QString error;  // not empty when the file could not be read
};

TsFile ReadTsFile(const QString& path);

// The translation files of the program, from the source tree.
QStringList ProgramTsFiles();

}  // namespace desk::test
