// The archive entries of the updater: its window, and the two helper programs it runs.
#pragma once

#include <array>
#include <string_view>

namespace korvella
{

inline constexpr std::string_view kUpdateWindowPicture = "pix\\upd\\window.bmp";
// Applies a downloaded patch to a file.
inline constexpr std::string_view kPatcherProgram = "jpatch.exe";
// Puts the rebuilt files in place once the client has closed.
inline constexpr std::string_view kInstallerProgram = "inupd.exe";

inline constexpr std::array kUpdateEntries {kUpdateWindowPicture, kPatcherProgram, kInstallerProgram};

} // namespace korvella
