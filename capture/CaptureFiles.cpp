/*
 * Deletes file entries by name and keeps capture data in files that are created fresh for each
 * use. FileEntryExists and RemoveFileEntry treat a directory as no file, and DeleteFileIfExists
 * adds an optional message and abort on failure. CaptureFile appends writes at its recorded size
 * and reads from a separate position, so ReadAll can read back everything written without
 * reopening the file. Windows goes through QFile and Win32 calls, other systems through open,
 * pwrite and pread.
 */
#include "capture/CaptureFiles.h"

#include "common/NativePath.h"
#include "common/ShowInfoMessage.h"
#include "common/SilentAbort.h"

#include <QDir>
#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

#ifdef Q_OS_WIN
// Clears read-only, hidden and system, so that the deletion alone decides.
void ResetFileAttributes(const QString& fileName)
{
    // Setting only the archive attribute clears all the others.
    SetFileAttributesW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(fileName).utf16()),
                       FILE_ATTRIBUTE_ARCHIVE);
}
#endif

// Removes the entry fileName names unless it is a directory; true when no file is left.
bool RemoveFileEntry(const QString& fileName)
{
#ifdef Q_OS_WIN
    // A missing file counts as already removed.
    if (!FileEntryExists(fileName)) {
        return true;
    }
    ResetFileAttributes(fileName);
    std::error_code error;
    return fs::remove(NativePath(fileName), error) && !error;
#else
    // unlink removes a link itself and refuses a directory; one call, whether or not it exists.
    if (::unlink(QFile::encodeName(fileName).constData()) == 0) {
        return true;
    }
    // A missing entry, a path component that is not a directory, or a directory at the name all
    // count as no file left, so the call reports success.
    return errno == ENOENT || errno == ENOTDIR || errno == EISDIR ||
           (errno == EPERM && !FileEntryExists(fileName)); // EPERM: a directory elsewhere
#endif
}

} // namespace

bool FileEntryExists(const QString& fileName)
{
    std::error_code error;
    // symlink_status looks at a link itself, so a link whose target is gone still counts as an
    // existing entry.
    const auto status = fs::symlink_status(NativePath(fileName), error);
    return !error && fs::exists(status) && !fs::is_directory(status);
}

bool DeleteFileIfExists(const QString& fileName, bool showMessage, bool abortOnFailure)
{
    if (RemoveFileEntry(fileName)) {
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

#ifdef Q_OS_WIN

CaptureFile::CaptureFile(const QString& fileName) : file_(fileName) {}

CaptureFile::~CaptureFile() = default;

bool CaptureFile::CreateNew()
{
    // NewOnly fails when the file already exists, and the permissions give read and write to the
    // owner only.
    return file_.open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered,
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool CaptureFile::Write(std::string_view bytes)
{
    const auto size = static_cast<qint64>(bytes.size());
    // Seeking to size_ first makes every write append, wherever Read last left the position.
    if (!file_.seek(size_) || file_.write(bytes.data(), size) != size) {
        return false;
    }
    size_ += size;
    return true;
}

std::int64_t CaptureFile::Read(char* data, std::int64_t size)
{
    if (!file_.seek(readPosition_)) {
        return -1;
    }
    const qint64 got = file_.read(data, size);
    if (got > 0) {
        readPosition_ += got;
    }
    return got;
}

void CaptureFile::Close()
{
    file_.close();
}

#else

CaptureFile::CaptureFile(const QString& fileName) : name_(QFile::encodeName(fileName)) {}

CaptureFile::~CaptureFile()
{
    Close();
}

bool CaptureFile::CreateNew()
{
    // O_EXCL fails on an existing file and O_NOFOLLOW refuses a link at the name; mode 0600 leaves
    // the file to its owner.
    fd_ = ::open(name_.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    return fd_ >= 0;
}

bool CaptureFile::Write(std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                                       static_cast<off_t>(size_ + done));
        // An interrupted call is retried, and a short write continues from where it stopped.
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        // Zero bytes written counts as failure, which keeps the loop from spinning forever.
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    size_ += static_cast<std::int64_t>(done);
    return true;
}

std::int64_t CaptureFile::Read(char* data, std::int64_t size)
{
    for (;;) {
        const ssize_t got = ::pread(fd_, data, static_cast<std::size_t>(size),
                                    static_cast<off_t>(readPosition_));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got > 0) {
            readPosition_ += got;
        }
        // A result of 0 means the end of the file and -1 means an error.
        return got;
    }
}

void CaptureFile::Close()
{
    if (fd_ >= 0) {
        ::close(fd_);
        // Resetting fd_ makes a second Close, such as the one from the destructor, do nothing.
        fd_ = -1;
    }
}

#endif

std::optional<std::string> CaptureFile::ReadAll()
{
    // Reading always restarts from the beginning of the file.
    readPosition_ = 0;
    std::string content;
    // One byte more than was written: a short read then tells the end without another call.
    std::size_t want = static_cast<std::size_t>(size_) + 1;
    for (;;) {
        const std::size_t at = content.size();
        content.resize(at + want);
        const std::int64_t got = Read(content.data() + at, static_cast<std::int64_t>(want));
        if (got < 0) {
            // A read error discards whatever was read so far.
            return std::nullopt;
        }
        content.resize(at + static_cast<std::size_t>(got));
        // For example, with 10 bytes written the first read asks for 11, gets 10 and returns them.
        // Only a file that grew past size_ makes the loop go on, in 64 KiB steps.
        if (static_cast<std::size_t>(got) < want) {
            return content;
        }
        want = 64 * 1024;
    }
}
