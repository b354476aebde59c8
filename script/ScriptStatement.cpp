#include "script/ScriptStatement.h"

cScriptStatement::~cScriptStatement()
{
    std::unique_ptr<cScriptStatement> rest = std::move(next);
    while (rest)
        rest = std::move(rest->next);
}
