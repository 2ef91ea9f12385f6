#pragma once

#include <QStringList>
#include <QTemporaryDir>
#include <string>

// A fresh pharmacy database (the real schema, the embedded engine) in a temporary directory.
class DatabaseFixture
{
public:
    DatabaseFixture();

    const std::string& Path() const { return path_; }
    QString Dir() const { return dir_.path(); }

    // Runs one statement on a connection of its own and commits it.
    void Execute(const std::string& sql) const;
    // The rows of a select on a connection of its own, each as its values joined by "|".
    QStringList Rows(const std::string& sql) const { return RowsIn(path_, sql); }
    // The same for any database (a file or host:path).
    static QStringList RowsIn(const std::string& path, const std::string& sql);

private:
    QTemporaryDir dir_;
    std::string path_;
};
