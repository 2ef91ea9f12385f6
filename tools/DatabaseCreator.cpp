/*
 * Creates a Firebird database through the dispatcher and runs a schema script in it, split by
 * SplitStatements. Each statement runs in a transaction of its own that is committed before the
 * next starts. Every call's status is checked right away, so the first failure stops the run.
 */
#include "DatabaseCreator.h"

#include "store/FbClient.h"

#include <ibase.h>

std::vector<std::string> SplitStatements(std::string_view script)
{
    std::vector<std::string> statements;
    std::string current;
    for (std::size_t i = 0; i < script.size(); ++i) {
        const char c = script[i];
        // Quoted text is copied whole, so the ; in 'a;b' does not split; an unclosed quote runs to
        // the end.
        if (c == '\'' || c == '"') {
            const auto close = script.find(c, i + 1);
            const auto end = close == std::string_view::npos ? script.size() : close + 1;
            current.append(script.substr(i, end - i));
            i = end - 1;
        } else if (c == '/' && i + 1 < script.size() && script[i + 1] == '*') {
            const auto close = script.find("*/", i + 2);
            // A block comment becomes one space so the tokens on either side stay apart; i lands
            // on the closing slash, and the loop steps past it.
            i = close == std::string_view::npos ? script.size() : close + 1;
            current.push_back(' ');
        } else if (c == '-' && i + 1 < script.size() && script[i + 1] == '-') {
            const auto close = script.find('\n', i);
            // A line comment is dropped, but i stops just before the newline, so the loop keeps
            // the newline.
            i = close == std::string_view::npos ? script.size() : close - 1;
        } else if (c == ';') {
            statements.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    statements.push_back(std::move(current));
    // Blank pieces, such as after a final ; or between ;;, are dropped.
    std::erase_if(statements, [](const std::string& s) {
        return s.find_first_not_of(" \t\r\n") == std::string::npos;
    });
    return statements;
}

void CreateDatabase(const std::string& databaseName, const std::string& userName,
                    const std::string& password, std::string_view schema)
{
    fb::ParameterBlock dpb(Firebird::IXpbBuilder::DPB);
    dpb.String(isc_dpb_user_name, userName);
    if (!password.empty()) {
        dpb.String(isc_dpb_password, password);
    }
    dpb.Int(isc_dpb_sql_dialect, 1);
    dpb.String(isc_dpb_set_db_charset, "WIN1254");
    dpb.String(isc_dpb_lc_ctype, "WIN1254");
    dpb.Int(isc_dpb_force_write, 1);

    fb::Status status;
    fb::Ref<Firebird::IProvider> provider(fb::Master()->getDispatcher());
    const fb::KeepSignalHandling signals;
    fb::Ref<Firebird::IAttachment> attachment(provider->createDatabase(
        status.Get(), databaseName.c_str(), dpb.Length(), dpb.Buffer()));
    status.Check();

    for (const std::string& statement : SplitStatements(schema)) {
        fb::Ref<Firebird::ITransaction> transaction(
            attachment->startTransaction(status.Get(), 0, nullptr));
        status.Check();
        attachment->execute(status.Get(), transaction.get(),
                            static_cast<unsigned>(statement.size()), statement.c_str(), 1,
                            nullptr, nullptr, nullptr, nullptr);
        status.Check();
        transaction->commit(status.Get());
        status.Check();
        transaction.Forget();
    }
    attachment->detach(status.Get());
    status.Check();
    attachment.Forget();
}
