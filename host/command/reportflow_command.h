#pragma once
// The verbs of the `reportflow` command:
//
//   reportflow check FILE...                 "FILE: ok" or "FILE: <error text>"
//   reportflow syntax FILE                   the written-back source
//   reportflow describe FILE [-m STMT]... REQ
//   reportflow modify FILE STMT... [-o OUT]
//   reportflow image FILE -o OUT [--other-order]   writes and checks a compiled image
//   reportflow library LIBRARY list | get ENTRY -o OUT | put ENTRY FILE | delete ENTRY | compact
//
// FILE is a report source, a compiled image, or LIBRARY(ENTRY): a report
// entry of an object library.
// `--untrusted` compiles the reports as reports from a page.  Answers the
// exit status: 0 success, 1 a failed compile or request, 2 a usage error or
// an unreadable file.

#include <ostream>
#include <string>
#include <vector>

int reportflowCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
