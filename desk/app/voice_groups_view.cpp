/*
 * Builds the group list from the store's features and keeps its Commands column current. Fill
 * rebuilds every row and marks each one with -2 in the Commands UserRole, so that RefreshCounts
 * writes it once; after that, RefreshCounts rewrites only dirty groups. Both RowSelected and
 * RefreshCounts treat a list position as the store row.
 */
#include "desk/app/voice_groups_view.h"

#include <QtWidgets/QHeaderView>

#include "desk/app/icons.h"
#include "desk/model/content_limits.h"
#include "desk/model/content_store.h"

namespace desk {
namespace {

// The Commands width also counts, fixed, in TotalColumnWidth.
constexpr int kImageColumnWidth = 26;
constexpr int kIndexColumnWidth = 48;
constexpr int kCommandsColumnWidth = 80;

// The Index text of the sound-table and message rows.
QString FeatureIndex(bool present) { return present ? QStringLiteral("--") : CVoiceGroupsView::tr("n/a"); }

}  // namespace

CVoiceGroupsView::CVoiceGroupsView(QWidget* parent) : QTreeWidget(parent) {
  setObjectName(QStringLiteral("GroupList"));
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAllColumnsShowFocus(true);
  setHeaderLabels({QStringLiteral("   "), tr("Index"), tr("Description"), tr("Commands")});
  headerItem()->setTextAlignment(kColumnIndex, Qt::AlignRight | Qt::AlignVCenter);
  header()->setStretchLastSection(true);
  header()->setSectionsMovable(false);
  setColumnWidth(kColumnImage, kImageColumnWidth);
  setColumnWidth(kColumnIndex, kIndexColumnWidth);
  setColumnWidth(kColumnCommands, kCommandsColumnWidth);
  // Every selection change names the newly selected row; a row losing the selection comes
  // first, so the newest row wins.
  connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
    if (current != nullptr) emit RowSelected(indexOfTopLevelItem(current));
  });
}

// The trigger test comes before row < kPasswordRow, so the trigger keeps its own name. Rows past
// the word sets that match nothing else are grammars.
QString CVoiceGroupsView::Description(int row) {
  if (row == model::kTriggerRow) return tr("Trigger");
  if (row == model::kPasswordRow) return tr("Password");
  if (row < model::kPasswordRow) return tr("Group");
  if (row == model::kSoundTableRow) return tr("SoundTable");
  if (row == model::kMessageRow) return tr("Messages");
  if (model::IsWordSetRow(row)) return tr("Wordset");
  return tr("Grammar");
}

void CVoiceGroupsView::AddRow(int row, int image, const QString& index) {
  auto* item = new QTreeWidgetItem(this);
  item->setIcon(kColumnImage, ListIcon(image));
  item->setText(kColumnIndex, index);
  item->setTextAlignment(kColumnIndex, Qt::AlignRight | Qt::AlignVCenter);
  item->setText(kColumnDescription, Description(row));
}

void CVoiceGroupsView::Fill(CContentStore& store) {
  {
    const QSignalBlocker quiet(this);
    clear();
  }
  const ContentFeatures features = store.Features();
  // The trigger, group and password rows show their store row number as their Index.
  for (int row = model::kTriggerRow; row <= model::kPasswordRow; ++row) {
    const int image = row == model::kTriggerRow    ? kImageTriggerRow
                      : row == model::kPasswordRow ? kImagePasswordRow
                                                   : kImageGroupRow;
    AddRow(row, image, QString::number(row));
  }
  AddRow(model::kSoundTableRow, kImageSoundTableRow, FeatureIndex(features.soundTable));
  AddRow(model::kMessageRow, kImageMessagesRow, FeatureIndex(features.messages));
  // Word-set and grammar rows show their number counted from kRowToWordSet, not their store row.
  for (int row = model::kFirstWordSetRow; row <= model::kLastWordSetRow; ++row)
    AddRow(row, kImageWordSetRow, QString::number(row - model::kRowToWordSet));
  // Grammar rows exist only when the module has grammars, one for each grammar the store counts.
  if (features.grammars) {
    const int grammars = store.GrammarCount();
    for (int g = 0; g < grammars; ++g) {
      const int row = model::kFirstGrammarRow + g;
      AddRow(row, kImageWordSetRow, QString::number(row - model::kRowToWordSet));
    }
  }
  resizeColumnToContents(kColumnDescription);
  // Every row shows its count again after a refill.
  for (int row = 0; row < topLevelItemCount(); ++row) topLevelItem(row)->setData(kColumnCommands, Qt::UserRole, -2);
  RefreshCounts(store);
  // Selecting row 0 notifies the window like any selection change: the command list
  // follows and the command reader is asked for the row.
  setCurrentItem(topLevelItem(0));
}

// A busy group record is skipped and keeps its -2 mark, so a later call writes it. When countKnown
// is false the count stays empty and the row isn't bold. Description is resized only when some row
// changed, since bold text is wider.
void CVoiceGroupsView::RefreshCounts(CContentStore& store) {
  bool changed = false;
  for (int row = 0; row < topLevelItemCount(); ++row) {
    GroupSnapshot group;
    QTreeWidgetItem* item = topLevelItem(row);
    const bool firstShow = item->data(kColumnCommands, Qt::UserRole).toInt() == -2;
    if (!store.TryReadGroup(row, group, true)) continue;
    if (!group.dirty && !firstShow) continue;
    item->setData(kColumnCommands, Qt::UserRole, group.count);
    item->setText(kColumnCommands, group.countKnown ? QString::number(group.count) : QString());
    QFont font = this->font();
    font.setBold(group.countKnown && group.count >= 1);
    for (int column = 0; column < columnCount(); ++column) item->setFont(column, font);
    changed = true;
  }
  if (changed) resizeColumnToContents(kColumnDescription);
}

int CVoiceGroupsView::SelectedRow() const {
  QTreeWidgetItem* item = currentItem();
  return item != nullptr && item->isSelected() ? indexOfTopLevelItem(item) : -1;
}

// setCurrentItem sends RowSelected only when the current item actually changes.
void CVoiceGroupsView::SelectRow(int row) {
  if (QTreeWidgetItem* item = topLevelItem(row)) setCurrentItem(item);
}

// Example: 26 + 48 + a 90 px Description + 80 = 244 px.
int CVoiceGroupsView::TotalColumnWidth() const {
  int width = 0;
  for (int column = 0; column < kColumnCommands; ++column) width += columnWidth(column);
  // The last column stretches over whatever room the view has: what it needs is its own
  // width, not the view's.
  return width + kCommandsColumnWidth;
}

}  // namespace desk
