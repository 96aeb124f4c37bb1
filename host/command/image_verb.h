#pragma once
// The compiled images of the `reportflow` command:
//
//   reportflow image FILE -o OUT [--other-order]
//
// writes the image of the report in FILE (a source or an image) to OUT, in
// this machine's byte order or the other one, then reads OUT back and
// checks that it gives the same report.  Every verb that takes a report
// FILE reads an image as well as a source.

#include <ostream>
#include <string>
#include <vector>

struct RFReportRecord;

int reportflowImage(
    const std::vector<std::string>& words, bool trusted, std::ostream& out, std::ostream& err);

enum class ImageFile { None, Loaded, Failed };

// Reads FILE when it holds a compiled image: Loaded and the report (to be
// destroyed with rfDestroyReport), Failed and the reason, or None when the
// file is no image (or cannot be read).
ImageFile loadReportImage(
    const std::string& path, bool trusted, RFReportRecord** record, std::string* error);
