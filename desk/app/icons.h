// The program's images: one simple SVG drawing per role, built into the program.
#pragma once

#include <QtGui/QIcon>

namespace desk {

// The thirteen roles of the list views' small images.
enum ListImage : int {
  kImageWordSetRow = 0,
  kImageGroupRow = 1,
  kImagePasswordRow = 2,
  kImageTriggerRow = 3,
  kImageSoundTableRow = 4,
  kImageMessagesRow = 5,
  kImageWordItem = 6,
  kImageCommandItem = 7,
  kImagePasswordItem = 8,
  kImageSentenceItem = 9,
  kImageMessageItem = 10,
  kImageConflictItem = 11,
  kImagePasswordConflictItem = 12,
  kListImageCount = 13,
};

QIcon ListIcon(int image);
// A toolbar or menu image by its name in the command table; a null icon for an empty name.
QIcon NamedIcon(const char* name);

}  // namespace desk
