// With the interface in German and in Italian, a walk through the main window (connected to
// the demo module, a group and a command selected), the training dialog, the recognition
// settings, a confirmation and a message box of the module layer, then the tool dialogs and
// the custom data page, finds no English text of the sources: every text shown is compared
// line by line with the English source texts of the translation file.
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "desk/app/about_dlg.h"
#include "desk/app/command_ids.h"
#include "desk/app/interface_translator.h"
#include "desk/app/layer_texts.h"
#include "desk/app/lipsync_dlg.h"
#include "desk/app/params_dlg.h"
#include "desk/app/pin_control_dlg.h"
#include "desk/app/sonic_dlg.h"
#include "desk/app/tone_dlg.h"
#include "desk/app/training_dlg.h"
#include "desk/app/voice_command_view.h"
#include "desk/update/sound_table_dlg.h"
#include "gui_test_support.h"
#include "ts_file.h"

namespace desk::test {
namespace {

// What a person reads: accelerator markers gone, one entry per line.
QStringList Lines(QString text) {
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  text.remove(QLatin1Char('\r'));
  QStringList lines;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QString trimmed = line.trimmed();
    if (!trimmed.isEmpty()) lines << trimmed;
  }
  return lines;
}

// The English source lines of a translation file; a line with placeholders becomes a pattern.
// Lines without a letter of their own ("%1", "(%2)") say nothing about the language.
struct EnglishLine {
  QString source;
  QRegularExpression pattern;
};

std::vector<EnglishLine> EnglishLines(const TsFile& file, const std::set<QString>& allowed) {
  static const QRegularExpression placeholder(QStringLiteral(R"(%(\d+|[0-9l]*[diuxXsc]))"));
  std::vector<EnglishLine> lines;
  for (const TsEntry& entry : file.entries) {
    for (const QString& line : Lines(entry.source)) {
      if (allowed.count(line)) continue;
      QString letters = line;
      letters.remove(placeholder);
      if (!letters.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2}")))) continue;
      QString pattern;
      qsizetype last = 0;
      for (auto it = placeholder.globalMatch(line); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        pattern += QRegularExpression::escape(line.mid(last, match.capturedStart() - last)) + QStringLiteral(".+");
        last = match.capturedEnd();
      }
      pattern += QRegularExpression::escape(line.mid(last));
      lines.push_back({line, QRegularExpression(QRegularExpression::anchoredPattern(pattern))});
    }
  }
  return lines;
}

// Every text a window shows: titles, labels, buttons, group boxes, list headers and rows,
// menus with their items, tool tips and status tips.
void CollectAction(const QAction* action, QStringList& texts);
void CollectMenu(const QMenu* menu, QStringList& texts) {
  texts << menu->title();
  for (const QAction* action : menu->actions()) CollectAction(action, texts);
}
void CollectAction(const QAction* action, QStringList& texts) {
  if (action->isSeparator()) return;
  texts << action->text() << action->toolTip() << action->statusTip();
  if (action->menu() != nullptr) CollectMenu(action->menu(), texts);
}

QStringList TextsOf(QWidget* window) {
  QStringList texts{window->windowTitle()};
  QList<QWidget*> widgets = window->findChildren<QWidget*>();
  widgets.prepend(window);
  for (QWidget* widget : widgets) {
    texts << widget->toolTip() << widget->statusTip();
    if (auto* label = qobject_cast<QLabel*>(widget)) texts << label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) texts << button->text();
    if (auto* box = qobject_cast<QGroupBox*>(widget)) texts << box->title();
    if (auto* spin = qobject_cast<QSpinBox*>(widget)) texts << spin->prefix() << spin->suffix();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
      for (int k = 0; k < combo->count(); ++k) texts << combo->itemText(k);
    if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
      for (int column = 0; column < tree->columnCount(); ++column) {
        texts << tree->headerItem()->text(column);
        for (int row = 0; row < tree->topLevelItemCount(); ++row) texts << tree->topLevelItem(row)->text(column);
      }
    }
    if (auto* menuBar = qobject_cast<QMenuBar*>(widget))
      for (const QAction* action : menuBar->actions()) CollectAction(action, texts);
    for (const QAction* action : widget->actions()) CollectAction(action, texts);
  }
  return texts;
}

struct Language {
  const char* qm;
  const char* ts;
  // Source lines whose translation is the same word: product names, and words the
  // language uses as they are.
  std::set<QString> allowed;
  // Texts that show the language is on at all (a walk that saw nothing proves nothing).
  QStringList expected;
};

class LanguageWalk : public ::testing::TestWithParam<int> {};

std::vector<QString> EnglishLeft(const QStringList& shown, const std::vector<EnglishLine>& english) {
  std::vector<QString> left;
  std::set<QString> seen;
  for (const QString& text : shown) {
    for (const QString& line : Lines(text)) {
      if (seen.count(line)) continue;
      seen.insert(line);
      for (const EnglishLine& source : english) {
        if (source.pattern.match(line).hasMatch()) {
          left.push_back(line + QStringLiteral("   (source: ") + source.source + QLatin1Char(')'));
          break;
        }
      }
    }
  }
  return left;
}

TEST_P(LanguageWalk, NoEnglishTextIsLeft) {
  const std::set<QString> common = {QStringLiteral("OK"), QStringLiteral("Orvani Desk"),
                                    QStringLiteral("Orvani Desk - v%1.%2.%3"), QStringLiteral("Sonic Net"),
                                    QStringLiteral("Token"), QStringLiteral("Computer"), QStringLiteral("ms")};
  std::vector<Language> languages = {
      {"orvanidesk-1031.qm", "orvanidesk-1031.ts",
       {QStringLiteral("Index"), QStringLiteral("Headset"), QStringLiteral("Bits"), QStringLiteral("Phase %1"),
        QStringLiteral("\"%1\" - Phase %2/%3"), QStringLiteral("Index:"),
        QStringLiteral("Version %1.%2.%3 (Build %4)")},
       {QStringLiteral("&Datei"), QStringLiteral("Befehlstraining"), QStringLiteral("Erkennungseinstellungen"),
        QStringLiteral("Fehler")}},
      {"orvanidesk-1040.qm", "orvanidesk-1040.ts",
       {QStringLiteral("File"), QStringLiteral("Password"), QStringLiteral("No"), QStringLiteral("IO%1"),
        QStringLiteral("Timeout:"), QStringLiteral("Timeout (s):")},
       {QStringLiteral("&Modifica"), QStringLiteral("Addestramento comando"),
        QStringLiteral("Impostazioni di riconoscimento"), QStringLiteral("Errore")}},
  };
  Language& language = languages[static_cast<std::size_t>(GetParam())];
  language.allowed.insert(common.begin(), common.end());
  const TsFile ts = ReadTsFile(QStringLiteral(ORVANI_SOURCE_DIR "/desk/app/translations/") + QString::fromLatin1(language.ts));
  ASSERT_TRUE(ts.error.isEmpty()) << ts.error.toStdString();
  const std::vector<EnglishLine> english = EnglishLines(ts, language.allowed);

  EnsureApplication();
  CInterfaceTranslator translator;
  ASSERT_TRUE(translator.Load(ORVANI_BIN_DIR "/" + std::string(language.qm)));
  QStringList shown;
  {
    CDeskFixture fixture;
    CMainFrame& frame = fixture.Frame();
    frame.show();
    ASSERT_TRUE(fixture.ConnectAndRead());
    ASSERT_TRUE(fixture.SelectGroup(1));
    frame.CommandView()->SelectIndex(1);
    frame.OnIdle();
    Pump(50);
    shown << TextsOf(&frame) << frame.ConnectionText() << frame.LeftCaption() << frame.RightCaption();
    // A confirmation of the window, answered No: as the box would show it.
    fixture.Answers().Queue(kResultNo);
    frame.OnCommand(kIdRemoveCommand);
    const std::vector<ShownMessage> asked = fixture.Answers().Shown();
    ASSERT_EQ(asked.size(), 1u);
    shown << LayerText(asked[0].text) << LayerText(asked[0].caption);
    // The message-list and the group list's other rows.
    ASSERT_TRUE(fixture.SelectGroup(model::kMessageRow));
    shown << TextsOf(frame.CommandView()) << frame.RightCaption();

    CTrainingDlg training(frame.Data(), frame.UserInterface(), 1, 3, QStringLiteral("TEMPERATURE"), 1, &frame);
    training.show();
    Pump(20);
    shown << TextsOf(&training);
    training.hide();

    frame.OnCommand(kIdRecognitionSettings);
    Pump(20);
    ASSERT_NE(frame.ParamsDialog(), nullptr);
    shown << TextsOf(frame.ParamsDialog());
    frame.ParamsDialog()->hide();

    // A real box (no answerer), composed by the module layer as a failed exchange is.
    CQtUserInterface::SetAnswerer({});
    bool boxSeen = false;
    QTimer::singleShot(50, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        boxSeen = true;
        shown << TextsOf(box);
        box->reject();
      }
    });
    frame.UserInterface().ShowMessage("Could not play message 3.\n\nThe wait operation timed out.", "Error",
                                      kIconError, kButtonsYesNo);
    EXPECT_TRUE(boxSeen);
    // Anything asked from here on is answered again.
    CQtUserInterface::SetAnswerer([](const ShownMessage&) { return kResultOk; });

    // The tool dialogs, then the custom data page (only while disconnected).
    CPinControlDlg pins(frame.Data(), PinCountForVersion(frame.VersionId()), &frame);
    CToneDlg tones(frame.Data(), &frame);
    CSonicDlg sonic(frame.Data(), frame.UserInterface(), true, DefaultTokenToolEnvironment(), &frame);
    CLipsyncDlg lipsync(frame.Data(), true, &frame);
    CAboutDlg about(&frame);
    for (QWidget* dialog : std::initializer_list<QWidget*>{&pins, &tones, &sonic, &lipsync, &about}) {
      dialog->show();
      Pump(10);
      shown << TextsOf(dialog);
      dialog->hide();
    }
    frame.OnCommand(kIdDisconnect);
    frame.OnCommand(kIdUpdateCustomData);
    Pump(20);
    shown << TextsOf(frame.SoundTableDialog()) << frame.ConnectionText();
    frame.SoundTableDialog()->reject();
  }
  for (const QString& text : language.expected)
    EXPECT_TRUE(shown.contains(text)) << language.qm << ": \"" << text.toStdString() << "\" was not shown";
  for (const QString& left : EnglishLeft(shown, english)) ADD_FAILURE() << language.qm << ": " << left.toStdString();
}

INSTANTIATE_TEST_SUITE_P(GermanAndItalian, LanguageWalk, ::testing::Values(0, 1));

}  // namespace
}  // namespace desk::test
