#include "capture/CaptureFiles.h"

#include "common/NativePath.h"
#include "common/ShowInfoMessage.h"
#include "common/SilentAbort.h"

#include <QDir>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace {

// Clears read-only, hidden and system, so that the deletion alone decides. Files on other
// systems carry no such attributes.
void ResetFileAttributes([[maybe_unused]] const QString& fileName)
{
#ifdef Q_OS_WIN
    SetFileAttributesW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(fileName).utf16()),
                       FILE_ATTRIBUTE_ARCHIVE);
#endif
}

} // namespace

bool FileEntryExists(const QString& fileName)
{
    std::error_code error;
    const auto status = fs::symlink_status(NativePath(fileName), error);
    return !error && fs::exists(status) && !fs::is_directory(status);
}

bool DeleteFileIfExists(const QString& fileName, bool showMessage, bool abortOnFailure)
{
    if (!FileEntryExists(fileName)) {
        return true;
    }
    ResetFileAttributes(fileName);
    std::error_code error;
    if (fs::remove(NativePath(fileName), error) && !error) {
        return true;
    }
    if (showMessage) {
        ShowInfoMessage(QDir::toNativeSeparators(fileName) + QStringLiteral(" Dosyası Silinemedi"));
    }
    if (abortOnFailure) {
        AbortSilently();
    }
    return false;
}

bool CreateNewFile(QFile& file)
{
    return file.open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
