// Creates the pharmacy database from db/schema.sql:
//
//   create-database PATH [USER]
//
// PATH is a file (the embedded engine) or host:path (a Firebird server). The password, when the
// server needs one, is read from the environment variable ISC_PASSWORD, never from the command
// line. An existing database is never touched.

#include "DatabaseCreator.h"
#include "SchemaSql.h"
#include "store/DatabaseError.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: create-database PATH [USER]\n");
        return 2;
    }
    const std::string user = argc == 3 ? argv[2] : "SYSDBA";
    const char* password = std::getenv("ISC_PASSWORD");
    try {
        CreateDatabase(argv[1], user, password ? password : "", SchemaSql);
    } catch (const DatabaseError& error) {
        std::fprintf(stderr, "create-database: %s\n", error.what());
        return 1;
    }
    std::printf("created %s\n", argv[1]);
    return 0;
}
