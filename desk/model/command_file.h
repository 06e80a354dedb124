// Command files ("*.vrcmd"): trained commands carried from module to module.
//
// Plain text, one item per line:
//   "Group %d : %d"          group 0..16 and its command count; its commands follow
//   "Command %d : %s"        command index and 516 hexadecimal digits of data
//   "Error at group %d command %d"   an export that failed there; the file ends
//   "Label %d : %s"          the label of the command just listed (module form)
// The "Label" lines are our addition: the data lines do not carry labels, so
// an import into an empty module would lose them. Readers that do not know
// them ignore them as foreign lines, so files stay exchangeable both ways.
// Files are written with "\n"; the reader accepts any line end.
//
// Both procedures run on their worker threads with the main window disabled;
// they take each group record of the store while working on it and report
// their failures through the module object (error boxes).
#pragma once

#include <istream>
#include <string>

class CContentStore;
class CProgressTracker;
class CVoiceModule;

// The reader reads a line at most this many characters at a time (a longer
// line is read in pieces; each piece is judged on its own).
inline constexpr int kCommandFileLineChunk = 614;

// Writes every command of groups 0..16 to `path`. Refused without a message
// when a group is incomplete or busy, or when the file cannot be written. The
// data goes to a temporary file beside the target (removed again when the
// program is interrupted), which replaces the target only when every command
// was written. An export that stopped at a failing command ends its file with
// the "Error at" line; that file takes the target's name only when no file is
// there, else it goes beside it ("NAME.partial.vrcmd") and an error names it,
// so a good earlier export is never replaced by a partial one.
bool ExportCommandFile(CContentStore& store, const std::string& path, CVoiceModule& module,
                       CProgressTracker& progress);

// Applies a command file to the module: resizes each listed group to the
// file's count, writes and verifies each command's data, and reads it back
// into the store. The whole file is checked first (also that every data line
// holds exactly 516 hexadecimal digits); a broken file leaves the module
// untouched.
bool ImportCommandFile(CContentStore& store, const std::string& path, CVoiceModule& module,
                       CProgressTracker& progress);

// The reader's first pass: true when the file obeys every rule; `total`
// receives the sum of the group counts.
bool CheckCommandFile(std::istream& in, int& total);
