#pragma once
// FILETIME values of POSIX file times.

#include "platform/base/types.h"

#include <ctime>

FILETIME fileTimeFromTimespec(const timespec& time);
