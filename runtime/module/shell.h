#pragma once
// The shell the shared services run under.

// Whether the shell is a new one: the operating system's major version is
// above 3 (the platform answers 5.1).
bool shNewShell();
