/*
 * Turns image names into built-in SVG resources under ":/icons/", and list-image indices into
 * icons through a name table and a per-index cache.
 */
#include "desk/app/icons.h"

#include <QtCore/QString>

#include <array>

namespace desk {
namespace {

// Order must follow the ListImage values: index 10, kImageMessageItem, gives "list_slot".
constexpr std::array<const char*, kListImageCount> kListImageNames = {
    "list_wordset", "list_group",   "list_password", "list_trigger",  "list_soundtable",
    "list_messages", "list_word",   "list_command",  "list_passitem", "list_sentence",
    "list_slot",    "list_conflict", "list_passconflict"};

}  // namespace

QIcon NamedIcon(const char* name) {
  if (name == nullptr || *name == '\0') return {};
  return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name)));
}

QIcon ListIcon(int image) {
  if (image < 0 || image >= kListImageCount) return {};
  // Icons are cached: the views ask for them on every row they fill.
  static std::array<QIcon, kListImageCount> cache;
  if (cache[image].isNull()) cache[image] = NamedIcon(kListImageNames[image]);
  return cache[image];
}

}  // namespace desk
