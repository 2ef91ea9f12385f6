#pragma once

#include <QFile>
#include <QString>

// Removes the file fileName when it exists (a link of that name is removed itself, never what it
// points to). True when no file is left. When it cannot be removed: with showMessage the box
// "<fileName> Dosyası Silinemedi", then with abortOnFailure the silent abort; otherwise False.
bool DeleteFileIfExists(const QString& fileName, bool showMessage, bool abortOnFailure);

// True when a file (or a link) of that name exists; a directory is not a file.
bool FileEntryExists(const QString& fileName);

// Opens file for reading and writing as a new file that only the user may read. An existing
// entry of that name, a link included, makes it fail: a planted link is never followed.
bool CreateNewFile(QFile& file);
