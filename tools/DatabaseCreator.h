#pragma once

#include <string>
#include <string_view>
#include <vector>

// Creates a new database of SQL dialect 1 with default character set WIN1254 and runs the
// schema in it, one statement after another, each committed. Throws DatabaseError.
void CreateDatabase(const std::string& databaseName, const std::string& userName,
                    const std::string& password, std::string_view schema);

// The statements of a script, split at ";" outside quotes and comments.
std::vector<std::string> SplitStatements(std::string_view script);
