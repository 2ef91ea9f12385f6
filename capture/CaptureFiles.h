#pragma once

#include <QFile>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Removes the file fileName when it exists (a link of that name is removed itself, never what it
// points to; a directory is no file and stays). True when no file is left. When it cannot be
// removed: with showMessage the box "<fileName> Dosyası Silinemedi", then with abortOnFailure
// the silent abort; otherwise False.
bool DeleteFileIfExists(const QString& fileName, bool showMessage, bool abortOnFailure);

// True when a file (or a link) of that name exists; a directory is not a file.
bool FileEntryExists(const QString& fileName);

// One of the capture's temporary files: created new, written, and read back through the same
// handle, so that nothing another user may have planted under its name is written or read.
class CaptureFile
{
public:
    explicit CaptureFile(const QString& fileName);
    ~CaptureFile();
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;

    // Creates the file for reading and writing, readable by the user only. An existing entry of
    // that name, a link included, makes it fail: a planted link is never followed.
    bool CreateNew();
    bool Write(std::string_view bytes);
    // Reads on from the beginning of the file: up to size bytes, 0 at its end, -1 on an error.
    std::int64_t Read(char* data, std::int64_t size);
    // Everything in the file, from its beginning.
    std::optional<std::string> ReadAll();
    void Close();

private:
#ifdef Q_OS_WIN
    QFile file_;
#else
    QByteArray name_;
    int fd_ = -1;
#endif
    std::int64_t size_ = 0;
    std::int64_t readPosition_ = 0;
};
