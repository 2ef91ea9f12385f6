#pragma once

#include <QString>
#include <filesystem>

// A path as the operating system spells it, for the few file operations Qt does not offer
// (looking at a link itself rather than at what it points to).
std::filesystem::path NativePath(const QString& path);
