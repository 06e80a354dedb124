// orvanictl generate: Generate Code on the command line.
//
//   orvanictl generate --list
//   orvanictl generate [--template NAME] OUT
//
// The template is the connected host's, as in the window. NAME picks the
// Config.ini specification whose template file is NAME (a path counts by its
// file name) and overrides the host's. On a direct link, where the window
// would offer every template in its save dialog, the candidates are listed
// and the run ends with the usage code: a script has to say which one.
#pragma once

#include <ostream>
#include <string>

class CCtlSession;
struct CtlRequest;

// --list: the specifications of Config.ini, one a line: file, section and
// the whole specification, tab-separated. No module is needed.
int ListTemplates(const std::string& configFile, std::ostream& out, std::ostream& err);
// After the full read.
int GenerateCodeCommand(CCtlSession& session, const CtlRequest& request, std::ostream& out);
