// CVoiceCommandView: the command list of the selected group row, with the columns of its
// kind (commands with Trained and Conflict, sentences, message slots with Bits, Length and
// Time), placeholders for busy records, the conflict highlight, flashing after a test or a
// training, and in-place editing of command labels.
#pragma once

#include <QtCore/QBasicTimer>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTreeWidget>

class CContentStore;

namespace desk {

class CVoiceCommandView : public QTreeWidget {
  Q_OBJECT
 public:
  explicit CVoiceCommandView(QWidget* parent);

  // Cancels a label edit; on a new row sets up that row's columns, fills fully, selects row 0.
  void SwitchToRow(CContentStore& store, int row);
  // Full fill, or only the records marked changed (idle moments). Does nothing while the
  // group record is busy.
  void Fill(CContentStore& store, bool full);
  int Row() const { return row_; }
  // Selected command index: in the trigger row the built-in trigger word is -1; -1 also
  // when nothing is selected (check HasSelection).
  int SelectedIndex() const;
  bool HasSelection() const;
  void SelectIndex(int index);
  // The list row of a command index (the built-in trigger word is the last list row).
  int ListRowOf(int index) const;

  // Flash a command row green (success) or red for ten 200 ms ticks.
  void Flash(int index, bool success);
  int FlashingListRow() const { return flashRow_; }
  bool FlashSuccess() const { return flashSuccess_; }

  // Label editing. Begin is refused by the caller when Rename is disabled.
  void BeginLabelEdit(int index);
  void CancelLabelEdit();
  bool Editing() const { return editing_; }
  QWidget* LabelEditor() const;

  // The highlight colours.
  static QColor ConflictColour() { return QColor(255, 255, 192); }
  static QColor FlashColour(bool success) { return success ? QColor(192, 255, 192) : QColor(255, 192, 192); }
  // The list row shown with the conflict highlight (-1 when none).
  int ConflictListRow() const { return conflictRow_; }

  enum Column { kColumnImage = 0, kColumnIndex = 1, kColumnLabel = 2, kColumnTrained = 3, kColumnConflict = 4,
                kColumnTime = 5 };

 signals:
  void LabelEditStarted();
  // The edit ended; accepted is false when it was cancelled. text is as typed.
  void LabelEditEnded(int index, const QString& text, bool accepted);
  void RowDoubleClicked(int index);
  void SelectionMoved();

 protected:
  void timerEvent(QTimerEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  friend class CLabelDelegate;
  void SetColumnsFor(int row);
  void FillCommandRow(CContentStore& store, QTreeWidgetItem* item, int index, bool full);
  void FillMessageRow(CContentStore& store, QTreeWidgetItem* item, int index, bool full);
  void FillSentenceRow(CContentStore& store, QTreeWidgetItem* item, int index);
  void ShowPlaceholders(QTreeWidgetItem* item, int image);
  int NormalImage(int index) const;
  void UpdateRowColours();
  void OnSelectionMoved();

  int row_ = -1;
  int flashRow_ = -1;
  bool flashSuccess_ = true;
  bool flashWasSelected_ = false;
  int flashTicks_ = 0;
  QBasicTimer flashTimer_;
  int conflictRow_ = -1;
  bool editing_ = false;
  int editIndex_ = -1;
};

// The editor of the Label column: a line edit with the label rules.
class CLabelDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit CLabelDelegate(CVoiceCommandView* view);
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  // The text goes to the main window, which renames the command; the list shows the
  // module's label when the command reader has read it again.
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

 private:
  CVoiceCommandView* view_;
};

}  // namespace desk
