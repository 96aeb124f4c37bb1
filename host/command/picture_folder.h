#pragma once
// The command's picture name resolver: a relative picture name that neither
// the report's libraries nor the working folder give is looked up in the
// folder of the report file the command opened.  Names that climb out of
// that folder ("..") or are absolute are refused.

#include <string>

// Resolves pictures beside the report file at `path` from now on.
void hostResolvePicturesBeside(const std::string& path);
