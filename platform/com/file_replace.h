#pragma once
// How a storage's file is written: the bytes go into a new file beside the
// target, created privately (mkstemp) under a name that starts with the
// caller's prefix, and that file is moved over the target only once it is
// complete, so that a failed write never costs the file that was there.
// A new target gets the permissions a new file gets; a replaced one keeps
// its own.  A large file goes to the disk while it is written, so that the
// flush before the move is short.

#include <cstddef>
#include <string>

// A piece of the bytes of a file.
struct VxBytes {
    const void* data;
    size_t size;
};

// Writes the pieces in order: 0, or the errno value of the step that failed
// (the new file is gone then).
int vxReplaceFile(const std::string& path, const char* prefix, const VxBytes* pieces, size_t count);

// Creates an empty file of its own in `directory` (a name starting with
// `prefix`, readable and writable only by its owner); its path, or empty
// when it cannot be made.
std::string vxNewPrivateFile(const std::string& directory, const char* prefix);

// Moves a file written in full (made by vxNewPrivateFile beside `path`) over
// `path`, with the permissions the target had, or those a new file gets:
// 0, or the errno value (the written file is gone then).
int vxCommitFile(const std::string& written, const std::string& path);
