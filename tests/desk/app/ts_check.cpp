// ts_check FILE.ts...: fails (exit 1) while a file has a text without a finished translation,
// or keeps a text the sources no longer have. The translation check runs it on copies of
// the translation files that lupdate has just brought up to date with the sources.
#include <cstdio>

#include "ts_file.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ts_check FILE.ts...\n");
    return 2;
  }
  int faults = 0;
  for (int k = 1; k < argc; ++k) {
    const desk::test::TsFile file = desk::test::ReadTsFile(QString::fromLocal8Bit(argv[k]));
    if (!file.error.isEmpty()) {
      std::fprintf(stderr, "%s\n", qPrintable(file.error));
      ++faults;
      continue;
    }
    for (const desk::test::TsEntry& entry : file.entries) {
      const bool gone = entry.type == QLatin1String("vanished") || entry.type == QLatin1String("obsolete");
      const bool open = entry.type == QLatin1String("unfinished") || entry.translation.isEmpty();
      if (!gone && !open) continue;
      std::fprintf(stderr, "%s: %s [%s] \"%s\"\n", argv[k], gone ? "no longer in the sources" : "not translated",
                   qPrintable(entry.context), qPrintable(entry.source));
      ++faults;
    }
  }
  if (faults > 0) std::fprintf(stderr, "%d translation entries need attention\n", faults);
  return faults == 0 ? 0 : 1;
}
