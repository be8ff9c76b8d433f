// The names of every file a capture will write, checked before the show starts: no two name the
// same file, and none names anything but a file to be replaced (a folder, a device, a FIFO).
#pragma once

#include <string>
#include <vector>

#include "capture/options.h"

namespace capture {

// The raw dump's side files: the sound and the summary.
std::string rawSoundName(const std::string& raw);
std::string rawSummaryName(const std::string& raw);

// Every file the options ask for, the raw dump's side files and each still included.
std::vector<std::string> outputNames(const CaptureOptions& options);

// Throws CaptureError when two names reach the same file (through linked folders or other
// spellings too) or a name is that of an existing folder or special file (or a link to one).
void checkOutputNames(const std::vector<std::string>& names);

}  // namespace capture
