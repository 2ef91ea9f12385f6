#pragma once

#include <string>
#include <string_view>
#include <vector>

// A statement with :NAME parameters rewritten to positional markers, outside quoted strings,
// quoted identifiers and comments. Names holds the name of each marker in order, in upper case;
// a name used twice appears twice and binds both places.
struct NamedParams
{
    std::string Sql;
    std::vector<std::string> Names;
};

NamedParams ParseNamedParams(std::string_view sql);
