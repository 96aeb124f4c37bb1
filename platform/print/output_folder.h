#pragma once
// The platform's output folder: where a printed document goes when nothing
// names a file for it, and the only place a report from a page may print
// to.  $VX_PRINT_DIR when set, else $XDG_DATA_HOME/reportflow/output, else
// $HOME/.local/share/reportflow/output.

#include <string>

namespace vx::print {

// The folder (UTF-8), without a trailing slash; not made here.
std::string outputFolder();

// The place in the output folder of a file named anywhere: only the name's
// last part (after the last "/" or "\\"), made safe as documentFileName
// makes it.  The folder is made when missing; empty when it cannot be.
std::u16string outputFolderPath(const std::u16string& fileName);

// A file name made of a document name: path separators, control
// characters and leading dots become "_", at most 100 characters; an empty
// name gives "Reportflow".  Nothing in it leaves the folder it is put in.
std::u16string documentFileName(const std::u16string& documentName);

}  // namespace vx::print
