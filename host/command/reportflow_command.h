#pragma once
// The verbs of the `reportflow` command:
//
//   reportflow check FILE...                 "FILE: ok" or "FILE: <error text>"
//   reportflow syntax FILE                   the written-back source
//   reportflow describe FILE [-m STMT]... REQ
//   reportflow modify FILE STMT... [-o OUT]
//   reportflow image FILE -o OUT [--other-order]   (image_verb.h)
//
// FILE is a report source or a compiled image.
// `--untrusted` compiles the reports as reports from a page.  Answers the
// exit status: 0 success, 1 a failed compile or request, 2 a usage error or
// an unreadable file.

#include <ostream>
#include <string>
#include <vector>

int reportflowCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// A report source file as text: UTF-16 with a byte-order mark, else UTF-8
// (with or without its mark).  False when the file cannot be read or its
// bytes are not text of that encoding.
bool readReportSource(const std::string& path, std::u16string& text);
