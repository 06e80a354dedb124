#include "desk/app/word_set_menus.h"

#include <QtCore/QtGlobal>

namespace desk {
namespace {

constexpr const char* kLanguageNames[] = {
    QT_TRANSLATE_NOOP("Command", "&English"), QT_TRANSLATE_NOOP("Command", "&Italian"),
    QT_TRANSLATE_NOOP("Command", "&Japanese"), QT_TRANSLATE_NOOP("Command", "&German"),
    QT_TRANSLATE_NOOP("Command", "&Spanish"), QT_TRANSLATE_NOOP("Command", "&French")};

// Modules with version ID 0 know the first four languages, later ones all six.
constexpr int kLanguagesOfFirstModules = 4;
constexpr int kLanguagesOfLaterModules = 6;

}  // namespace

std::span<const char* const> BuiltinLanguageNames() { return kLanguageNames; }

int BuiltinLanguageCount(int versionId) {
  if (versionId < 0) return 0;
  return versionId >= 1 ? kLanguagesOfLaterModules : kLanguagesOfFirstModules;
}

}  // namespace desk
