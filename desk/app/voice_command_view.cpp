/*
 * Lists the commands of one store row and keeps the list in step with the content store.
 * SwitchToRow sets the row and its columns and runs a full fill; later Fill calls with full false
 * rewrite only dirty records or items still showing placeholders. Selection moves, flash ticks and
 * fills all end in UpdateRowColours, which paints the flashing row or the selected command's
 * conflict partner. CLabelDelegate shares editing_ and editIndex_ with the view and reports each
 * label edit as LabelEditEnded.
 */
#include "desk/app/voice_command_view.h"

#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>

#include "desk/app/icons.h"
#include "desk/app/label_validator.h"
#include "desk/app/layer_texts.h"
#include "desk/model/command_label.h"
#include "desk/model/content_limits.h"
#include "desk/model/content_store.h"
#include "desk/model/message_slot.h"

namespace desk {
namespace {

// Ten ticks of 200 ms make a 2 s flash. The colour shows on odd counts, so the row starts unlit,
// lights at 9 and blinks five times.
constexpr int kFlashTicks = 10;
constexpr int kFlashTickMs = 200;
constexpr int kLabelWidthChars = 31;
constexpr int kStatusWidthChars = 15;
constexpr int kColumnPadding = 15;
constexpr int kImageColumnWidth = 26;
constexpr int kIndexColumnWidth = 48;
constexpr int kNumberColumnWidth = 70;

// ShowPlaceholders recognises a busy item by kBusyLabel in its label column.
const QString kBusyLabel = QStringLiteral("???");
const QString kBusyTrained = QStringLiteral("?");
const QString kBusyConflict = QStringLiteral("??");

}  // namespace

CVoiceCommandView::CVoiceCommandView(QWidget* parent) : QTreeWidget(parent) {
  setObjectName(QStringLiteral("CommandList"));
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  // Editing starts only through Rename, a double click or a new command, after the enable
  // rules allowed it.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAllColumnsShowFocus(true);
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(false);
  setItemDelegateForColumn(kColumnLabel, new CLabelDelegate(this));
  connect(this, &QTreeWidget::currentItemChanged, this, [this] { OnSelectionMoved(); });
  // In the trigger row the last list row reports the built-in trigger index, the same mapping
  // SelectedIndex uses.
  connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    const int listRow = indexOfTopLevelItem(item);
    const bool triggerWord = row_ == model::kTriggerRow && listRow == topLevelItemCount() - 1;
    emit RowDoubleClicked(triggerWord ? model::kBuiltInTriggerIndex : listRow);
  });
  SetColumnsFor(0);
}

// Message rows get six columns, rows below the sound table get five with Trained and Conflict, and
// all others get three.
void CVoiceCommandView::SetColumnsFor(int row) {
  const QFontMetrics metrics(font());
  const int mWidth = metrics.horizontalAdvance(QLatin1Char('M'));
  QStringList labels{QStringLiteral("   "), tr("Index")};
  if (row == model::kMessageRow) {
    labels << tr("Message Status") << tr("Bits") << tr("Length (Bytes)") << tr("Time (min:sec)");
  } else if (row < model::kSoundTableRow) {
    labels << tr("Label") << tr("Trained") << tr("Conflict");
  } else {
    labels << tr("Label");
  }
  setColumnCount(static_cast<int>(labels.size()));
  setHeaderLabels(labels);
  for (int column = kColumnIndex; column < columnCount(); ++column)
    if (column != kColumnLabel) headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
  setColumnWidth(kColumnImage, kImageColumnWidth);
  setColumnWidth(kColumnIndex, kIndexColumnWidth);
  const int labelChars = row == model::kMessageRow ? kStatusWidthChars : kLabelWidthChars;
  // With an 8 px 'M', a label column is 31 × 8 + 15 = 263 px and a status column is 135 px.
  setColumnWidth(kColumnLabel, labelChars * mWidth + kColumnPadding);
  for (int column = kColumnTrained; column < columnCount(); ++column) {
    setColumnWidth(column, kNumberColumnWidth);
    resizeColumnToContents(column);
    if (columnWidth(column) < kNumberColumnWidth) setColumnWidth(column, kNumberColumnWidth);
  }
}

void CVoiceCommandView::SwitchToRow(CContentStore& store, int row) {
  CancelLabelEdit();
  if (row != row_) {
    // Columns depend only on the kind of row (message, below the sound table, other), so moving
    // between two groups keeps them. The first call, with row_ at -1, always rebuilds.
    const bool kindChanged = row_ < 0 || (row == model::kMessageRow) != (row_ == model::kMessageRow) ||
                             (row < model::kSoundTableRow) != (row_ < model::kSoundTableRow);
    row_ = row;
    if (kindChanged) SetColumnsFor(row);
    {
      // Without the blocker, clear() would report a selection move on a list that is being
      // replaced. Selecting item 0 below reports the new list once.
      const QSignalBlocker quiet(this);
      clear();
    }
    conflictRow_ = -1;
    flashRow_ = -1;
    flashTimer_.stop();
    Fill(store, true);
    if (topLevelItemCount() > 0) setCurrentItem(topLevelItem(0));
    return;
  }
  Fill(store, true);
}

int CVoiceCommandView::NormalImage(int index) const {
  if (row_ == model::kPasswordRow) return kImagePasswordItem;
  if (row_ >= model::kFirstWordSetRow || index == model::kBuiltInTriggerIndex) return kImageWordItem;
  return kImageCommandItem;
}

// The image kept in UserRole lets a repeated call on an item that is already ghosted return
// without touching it.
void CVoiceCommandView::ShowPlaceholders(QTreeWidgetItem* item, int image) {
  if (item->text(kColumnLabel) == kBusyLabel && item->data(kColumnImage, Qt::UserRole).toInt() == image) return;
  item->setIcon(kColumnImage, ListIcon(image));
  item->setData(kColumnImage, Qt::UserRole, image);
  item->setText(kColumnLabel, kBusyLabel);
  if (row_ == model::kMessageRow) {
    item->setText(kColumnTrained, kBusyConflict);
    item->setText(kColumnConflict, kBusyConflict);
    item->setText(kColumnTime, kBusyConflict);
  } else if (row_ < model::kSoundTableRow) {
    item->setText(kColumnTrained, kBusyTrained);
    item->setText(kColumnConflict, kBusyConflict);
  }
  // Ghosted, like a cut item.
  for (int column = 0; column < columnCount(); ++column) item->setForeground(column, palette().brush(QPalette::Disabled, QPalette::Text));
}

// Items are reused by position, missing ones are created and surplus ones are deleted from the
// end. A busy group record leaves the list unchanged.
void CVoiceCommandView::Fill(CContentStore& store, bool full) {
  if (row_ < 0) return;
  GroupSnapshot group;
  if (!store.TryReadGroup(row_, group, false)) return;
  const int count = group.count;
  const bool triggerRow = row_ == model::kTriggerRow;
  const int listRows = count + (triggerRow ? 1 : 0);
  // A grown count turns the trigger word's item into a command's. Example: 3 commands and the
  // trigger fill 4 items; with 4 commands, item 3 needs the index "3" instead of "T", and item 4
  // is created for the trigger.
  const bool triggerMoved = triggerRow && topLevelItemCount() < listRows;
  for (int c = 0; c < count; ++c) {
    QTreeWidgetItem* item = topLevelItem(c);
    bool isNew = false;
    if (item == nullptr) {
      item = new QTreeWidgetItem;
      insertTopLevelItem(c, item);
      item->setTextAlignment(kColumnIndex, Qt::AlignRight | Qt::AlignVCenter);
      for (int column = kColumnTrained; column <= kColumnTime; ++column)
        item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
      isNew = true;
    }
    if (isNew || full || triggerMoved) item->setText(kColumnIndex, QString::number(c));
    if (row_ == model::kMessageRow)
      FillMessageRow(store, item, c, full || isNew);
    else if (row_ == model::kSoundTableRow) {
      // Sentence names change only with a new table: rows are written when they appear.
      if (full || isNew) FillSentenceRow(store, item, c);
    }
    else
      FillCommandRow(store, item, c, full || isNew);
  }
  if (triggerRow) {
    QTreeWidgetItem* item = topLevelItem(count);
    bool isNew = false;
    if (item == nullptr) {
      item = new QTreeWidgetItem;
      insertTopLevelItem(count, item);
      item->setTextAlignment(kColumnIndex, Qt::AlignRight | Qt::AlignVCenter);
      item->setTextAlignment(kColumnTrained, Qt::AlignRight | Qt::AlignVCenter);
      item->setTextAlignment(kColumnConflict, Qt::AlignRight | Qt::AlignVCenter);
      isNew = true;
    }
    // Written every time, since this item may have held a command on the previous fill.
    item->setText(kColumnIndex, QStringLiteral("T"));
    FillCommandRow(store, item, model::kBuiltInTriggerIndex, full || isNew || triggerMoved);
  }
  while (topLevelItemCount() > listRows) delete takeTopLevelItem(topLevelItemCount() - 1);
  UpdateRowColours();
}

// Placeholders show while the record can't be read or isn't loaded. Only an item that needs
// writing is read again, with true, and that second read supplies the texts.
void CVoiceCommandView::FillCommandRow(CContentStore& store, QTreeWidgetItem* item, int index, bool full) {
  CommandSnapshot command;
  if (!store.TryReadCommand(row_, index, command, false)) {
    ShowPlaceholders(item, row_ == model::kPasswordRow ? kImagePasswordItem : kImageCommandItem);
    return;
  }
  if (!command.loaded) {
    ShowPlaceholders(item, NormalImage(index));
    return;
  }
  // Partial fills skip clean records unless the item still shows placeholders.
  if (!full && !command.dirty && item->text(kColumnLabel) != kBusyLabel) return;
  if (!store.TryReadCommand(row_, index, command, true)) return;
  for (int column = 0; column < columnCount(); ++column) item->setData(column, Qt::ForegroundRole, QVariant());
  item->setText(kColumnLabel, QString::fromStdString(model::DecodeLabel(command.label)));
  item->setText(kColumnTrained, command.valueA < 0 ? tr("N/A") : QString::number(command.valueA));
  int image = NormalImage(index);
  // UpdateRowColours parses the partner's index back out of the Conflict column. OK doesn't parse
  // as a number, so it means no partner.
  if (command.conflict) {
    item->setText(kColumnConflict, QString::number(command.valueB));
    image = row_ == model::kPasswordRow ? kImagePasswordConflictItem : kImageConflictItem;
  } else {
    item->setText(kColumnConflict, tr("OK"));
  }
  item->setIcon(kColumnImage, ListIcon(image));
  item->setData(kColumnImage, Qt::UserRole, image);
}

// Uses the same two reads as FillCommandRow; here the Trained and Conflict columns hold bits and
// length.
void CVoiceCommandView::FillMessageRow(CContentStore& store, QTreeWidgetItem* item, int index, bool full) {
  CommandSnapshot slot;
  if (!store.TryReadCommand(row_, index, slot, false) || !slot.loaded) {
    ShowPlaceholders(item, kImageMessageItem);
    return;
  }
  if (!full && !slot.dirty && item->text(kColumnLabel) != kBusyLabel) return;
  if (!store.TryReadCommand(row_, index, slot, true)) return;
  for (int column = 0; column < columnCount(); ++column) item->setData(column, Qt::ForegroundRole, QVariant());
  item->setIcon(kColumnImage, ListIcon(kImageMessageItem));
  item->setData(kColumnImage, Qt::UserRole, kImageMessageItem);
  // The model names the slot's state in English (orvanictl shows the same).
  item->setText(kColumnLabel, LayerText(slot.label));
  item->setText(kColumnTrained, QString::number(slot.valueA));
  item->setText(kColumnConflict, QString::number(slot.valueB));
  item->setText(kColumnTime, QString::fromStdString(model::MessageDurationText(slot.valueA, slot.valueB)));
  QFont bold = font();
  // Only slots with a positive length are bold, and each rewrite clears the bold again when the
  // length drops to zero.
  bold.setBold(slot.valueB > 0);
  for (int column = 0; column < columnCount(); ++column) item->setFont(column, bold);
}

// Index 0 is always SND_BEEP; the others are SND_<table label>_<index>, so entry 2 becomes
// SND_<label>_2. The label comes from record 0 of the sound-table row, and kBusyLabel takes its
// place while that record can't be read.
void CVoiceCommandView::FillSentenceRow(CContentStore& store, QTreeWidgetItem* item, int index) {
  item->setIcon(kColumnImage, ListIcon(kImageSentenceItem));
  if (index == 0) {
    item->setText(kColumnLabel, QStringLiteral("SND_BEEP"));
    return;
  }
  CommandSnapshot table;
  const QString name = store.TryReadCommand(model::kSoundTableRow, 0, table, false)
                           ? QString::fromStdString(model::DecodeLabel(table.label))
                           : kBusyLabel;
  item->setText(kColumnLabel, QStringLiteral("SND_%1_%2").arg(name).arg(index));
}

// There is no range check: an index past the list gives a row for which topLevelItem returns null,
// and callers test for that.
int CVoiceCommandView::ListRowOf(int index) const {
  if (row_ == model::kTriggerRow && index == model::kBuiltInTriggerIndex) return topLevelItemCount() - 1;
  return index;
}

// Flash can leave the current item unselected, so both are checked.
bool CVoiceCommandView::HasSelection() const {
  QTreeWidgetItem* item = currentItem();
  return item != nullptr && item->isSelected();
}

int CVoiceCommandView::SelectedIndex() const {
  if (!HasSelection()) return -1;
  const int listRow = indexOfTopLevelItem(currentItem());
  if (row_ == model::kTriggerRow && listRow == topLevelItemCount() - 1) return model::kBuiltInTriggerIndex;
  return listRow;
}

void CVoiceCommandView::SelectIndex(int index) {
  const int listRow = ListRowOf(index);
  if (QTreeWidgetItem* item = topLevelItem(listRow)) {
    setCurrentItem(item);
    item->setSelected(true);
  }
}

void CVoiceCommandView::OnSelectionMoved() {
  UpdateRowColours();
  emit SelectionMoved();
}

// Flash colour takes precedence, then the conflict colour, then none. Example: if the selected
// command's Conflict column reads 3, list row 3 is highlighted; with OK or a placeholder there,
// toInt fails and conflictRow stays -1.
void CVoiceCommandView::UpdateRowColours() {
  // The command the selected one conflicts with.
  int conflictRow = -1;
  if (row_ != model::kMessageRow && row_ < model::kSoundTableRow && HasSelection()) {
    bool number = false;
    const int partner = currentItem()->text(kColumnConflict).toInt(&number);
    if (number) conflictRow = ListRowOf(partner);
  }
  conflictRow_ = conflictRow;
  const bool flashOn = flashRow_ >= 0 && (flashTicks_ % 2) == 1;
  for (int listRow = 0; listRow < topLevelItemCount(); ++listRow) {
    QTreeWidgetItem* item = topLevelItem(listRow);
    QVariant brush;
    if (flashOn && listRow == flashRow_)
      brush = QBrush(FlashColour(flashSuccess_));
    else if (listRow == conflictRow)
      brush = QBrush(ConflictColour());
    // The empty QVariant clears old colours from rows that no longer flash or no longer conflict.
    for (int column = 0; column < columnCount(); ++column) item->setData(column, Qt::BackgroundRole, brush);
  }
}

// A call during a flash moves it to the new row with a fresh count. An index with no list row is
// ignored.
void CVoiceCommandView::Flash(int index, bool success) {
  const int listRow = ListRowOf(index);
  if (listRow < 0 || listRow >= topLevelItemCount()) return;
  flashRow_ = listRow;
  flashSuccess_ = success;
  flashWasSelected_ = HasSelection() && indexOfTopLevelItem(currentItem()) == listRow;
  // The selection colour would hide the flash.
  if (flashWasSelected_) topLevelItem(listRow)->setSelected(false);
  flashTicks_ = kFlashTicks;
  flashTimer_.start(kFlashTickMs, this);
  scrollToItem(topLevelItem(listRow));
  UpdateRowColours();
}

// When the count reaches zero the flash ends, and a selection removed by Flash comes back if that
// list row still exists. Events from other timers go to the base class.
void CVoiceCommandView::timerEvent(QTimerEvent* event) {
  if (event->timerId() != flashTimer_.timerId()) {
    QTreeWidget::timerEvent(event);
    return;
  }
  --flashTicks_;
  if (flashTicks_ <= 0) {
    flashTimer_.stop();
    const int listRow = flashRow_;
    flashRow_ = -1;
    if (flashWasSelected_ && listRow < topLevelItemCount()) topLevelItem(listRow)->setSelected(true);
  }
  UpdateRowColours();
}

void CVoiceCommandView::keyPressEvent(QKeyEvent* event) { QTreeWidget::keyPressEvent(event); }

// The view has no edit triggers, so the editable flag is set only around editItem, which opens the
// editor at once. editIndex_ keeps the command index, not the list row, for LabelEditEnded.
void CVoiceCommandView::BeginLabelEdit(int index) {
  const int listRow = ListRowOf(index);
  QTreeWidgetItem* item = topLevelItem(listRow);
  if (item == nullptr) return;
  setCurrentItem(item);
  item->setSelected(true);
  editIndex_ = index;
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  editItem(item, kColumnLabel);
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
}

QWidget* CVoiceCommandView::LabelEditor() const {
  if (!editing_) return nullptr;
  return findChild<QLineEdit*>(QStringLiteral("LabelEditor"));
}

void CVoiceCommandView::CancelLabelEdit() {
  // Through the delegate, so the view closes the editor and the edit's end is reported.
  if (QWidget* editor = LabelEditor())
    emit itemDelegateForColumn(kColumnLabel)->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

CLabelDelegate::CLabelDelegate(CVoiceCommandView* view) : QStyledItemDelegate(view), view_(view) {
  // editing_ makes sure each edit end is reported only once. An edit is accepted only if
  // setModelData has run (the committed property) and the close is not a revert like
  // CancelLabelEdit's; text is empty when nothing was committed.
  connect(this, &QAbstractItemDelegate::closeEditor, this, [this](QWidget* editor, EndEditHint hint) {
    if (!view_->editing_) return;
    view_->editing_ = false;
    const bool accepted = hint != QAbstractItemDelegate::RevertModelCache &&
                          editor->property("committed").toBool();
    const QString text = editor->property("committedText").toString();
    emit view_->LabelEditEnded(view_->editIndex_, text, accepted);
  });
}

QWidget* CLabelDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
  auto* editor = new QLineEdit(parent);
  editor->setObjectName(QStringLiteral("LabelEditor"));
  editor->setValidator(new CLabelValidator(editor));
  editor->setFrame(true);
  view_->editing_ = true;
  emit view_->LabelEditStarted();
  return editor;
}

void CLabelDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  static_cast<QLineEdit*>(editor)->setText(index.data().toString());
}

// The item text stays as it is; the typed text waits on the editor for the closeEditor handler.
void CLabelDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const {
  editor->setProperty("committed", true);
  editor->setProperty("committedText", static_cast<QLineEdit*>(editor)->text());
}

}  // namespace desk
