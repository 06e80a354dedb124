// CVoiceGroupsView: the group list, one row per content-store row: trigger, the fifteen
// command groups, password, sound table, messages, the built-in word sets and the custom
// grammars. Counts come from the store at every idle moment (only rows marked dirty).
#pragma once

#include <QtWidgets/QTreeWidget>

class CContentStore;

namespace desk {

class CVoiceGroupsView : public QTreeWidget {
  Q_OBJECT
 public:
  explicit CVoiceGroupsView(QWidget* parent);

  // Deletes all rows and adds them again for a module with these features; selects row 0.
  void Fill(CContentStore& store);
  // Writes the counts of rows whose group record is free and changed.
  void RefreshCounts(CContentStore& store);
  int SelectedRow() const;
  void SelectRow(int row);
  // The Description text of a store row ("Trigger", "Group", ...).
  static QString Description(int row);
  // What the columns need side by side (the stretched last column counted at its own width).
  int TotalColumnWidth() const;

  enum Column { kColumnImage = 0, kColumnIndex = 1, kColumnDescription = 2, kColumnCommands = 3 };

 signals:
  void RowSelected(int row);

 private:
  void AddRow(int row, int image, const QString& index);
};

}  // namespace desk
