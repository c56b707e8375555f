// SPDX-License-Identifier: GPL-3.0-or-later
// Files that a user's data lives in: read whole, replaced whole, set aside.
//
// A file is replaced by writing the new text to a temporary file beside it,
// flushing it to the disk, and renaming it over the old one: the rename is
// atomic, so a crash, a kill or a full disk leaves the old file or the new
// one, never a part of either. Failures raise the program's I/O error with
// the system's error number.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace aqualis::platform {

// All of `text` to the descriptor, again after an interruption and
// waiting where it is non-blocking and full; the program's I/O error where
// the system refuses (EIO where it writes nothing).
void WriteAll(int fd, std::string_view text);

// The whole file; empty when there is none (no file of that name).
std::optional<std::string> ReadWholeFile(const std::string& path);

// The file at `path` replaced by `text` as described above; the directory
// is made first where it does not exist.
void ReplaceFile(const std::string& path, std::string_view text);

// Renames the file at `path` to a name beside it that no file has
// ("states.csv" to "states.csv.damaged", then ".damaged-2", ...), and
// returns that name.
std::string SetFileAside(const std::string& path, std::string_view tag);

} // namespace aqualis::platform
