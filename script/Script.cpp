#include "script/Script.h"

#include "app/ScriptOutput.h"
#include "common/ProgramFolder.h"
#include "script/ScriptIncludes.h"
#include "script/ScriptText.h"
#include "script/ScriptTokens.h"
#include "script/StatementCompiler.h"

#include <utility>

namespace
{

// Deeper "if(" and "while(" nesting is not compiled as nesting, so that no
// text can exhaust the stack.
constexpr int MaxBlockDepth = 100;

constexpr std::array<std::string_view, static_cast<std::size_t>(ScriptHandler::Count)> HandlerNames{
    "OnTimer()",    "OnSignal()",          "OnTrain()",    "OnSetLamps()", "OnLocation()", "OnStop()",
    "OnFrame()",    "OnReverse()",         "OnUncouple()", "OnStuck()",    "OnLever(",     "OnBell()",
    "BrakeForce()", "AccelerationForce()", "DragForce()",  "SetControls()"};

// The part of the text before its first line feed, trimmed; the text keeps
// what follows that line feed.
std::string_view TakeNextLine(std::string_view& text)
{
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    return TrimBlanks(line);
}

// A statement line without its "//" comment, which may stand anywhere on the
// line, inside quotes too.
std::string_view WithoutComment(std::string_view line)
{
    return TrimBlanks(line.substr(0, line.find("//")));
}

std::string_view TakeNextStatementLine(std::string_view& text)
{
    return WithoutComment(TakeNextLine(text));
}

} // namespace

cScript::cScript(std::string name) : name_(std::move(name))
{
    Reset();
}

cScript::~cScript()
{
    *alive_ = false;
}

void cScript::Reset()
{
    handlers_.fill(nullptr);
    variables_.clear();
    variableIndex_.clear();
    longestName_ = 0;
    AddBuiltinVariables();
}

void cScript::Load(const std::string& source)
{
    switchedOff_.clear();
    std::optional<std::string> expanded =
        ExpandScriptIncludes(std::string(TrimBlanksAndLines(source)), GetProgramFolder());
    if (!expanded)
    {
        handlers_.fill(nullptr);
        return;
    }
    const std::string text = WithoutControlCharacters(std::move(*expanded));
    std::string_view rest = TrimBlanksAndLines(text);
    while (!rest.empty())
    {
        std::string name;
        while (!rest.empty())
        {
            if (rest.starts_with("//"))
            {
                const std::size_t lineEnd = rest.find('\n');
                rest = lineEnd == std::string_view::npos ? std::string_view{} : rest.substr(lineEnd);
                continue;
            }
            const char c = rest.front();
            if (c == '{')
                break;
            if (c == '}' || c == ';')
            {
                AppendScriptOutput(c == '}' ? "**Compile Error: " : "**Compile Error: ]");
                AppendScriptOutput(rest.substr(0, 25));
                AppendScriptOutput("\r\n");
                break;
            }
            name += c;
            rest.remove_prefix(1);
        }
        std::unique_ptr<cScriptStatement> chain = CompileBlock(rest, 0);
        SetFunction(std::string(TrimBlanksAndLines(name)), std::move(chain));
        rest = TrimBlanksAndLines(rest);
    }

    // Every load starts the values afresh: persistent ones come back from the
    // stored block read after it.
    values_.assign(variables_.size() + 1, ScriptValue{});
    // Init() sets the script up before any event handler of it runs: what it
    // raises meanwhile reaches none.
    handlers_.fill(nullptr);
    if (const std::shared_ptr<const ScriptFunction> init = FindFunction("Init()"))
    {
        const std::shared_ptr<const bool> alive = LifeToken();
        Run(init, nullptr, {});
        // Init() may have ended the script's owner, and the script with it.
        if (!*alive)
            return;
    }
    CacheHandlers();
}

std::unique_ptr<cScriptStatement> cScript::CompileBlock(std::string_view& text, int depth)
{
    std::string_view line;
    do
    {
        if (text.empty())
            return nullptr;
        line = TakeNextStatementLine(text);
    } while (line.empty());

    // Any other first line is the whole block. The line is read without its
    // comment, so that "{ // note" opens a block as "{" does rather than
    // making the brace a statement of its own and the body other functions.
    const bool braced = line == "{";
    std::unique_ptr<cScriptStatement> first;
    cScriptStatement* last = nullptr;
    while (true)
    {
        if (braced)
        {
            if (text.empty())
                break;
            line = TakeNextStatementLine(text);
            if (line.empty())
                continue;
        }
        if (line == "}")
            break;

        auto statement = std::make_unique<cScriptStatement>();
        CompileStatement(*statement, std::string(line), *this);
        if (statement->kind == StatementKind::If || statement->kind == StatementKind::While)
        {
            if (depth >= MaxBlockDepth)
            {
                AppendScriptOutput("Blocks nested too deeply: ");
                AppendScriptOutput(line);
                AppendScriptOutput("\r\n");
            }
            else
            {
                statement->body = CompileBlock(text, depth + 1);
                if (statement->kind == StatementKind::If)
                {
                    std::string_view ahead = text;
                    std::string_view next;
                    while (!ahead.empty() && next.empty())
                        next = TakeNextStatementLine(ahead);
                    if (next == "else")
                    {
                        text = ahead;
                        statement->elseBody = CompileBlock(text, depth + 1);
                    }
                }
            }
        }
        cScriptStatement* added = statement.get();
        if (last)
            last->next = std::move(statement);
        else
            first = std::move(statement);
        last = added;
        if (!braced)
            break;
    }
    return first;
}

void cScript::SetFunction(std::string name, std::unique_ptr<cScriptStatement> chain)
{
    // A new entry in place of the old one: a run of the old block keeps it.
    auto function = std::make_shared<ScriptFunction>(ScriptFunction{name, std::move(chain)});
    if (const auto found = functionIndex_.find(name); found != functionIndex_.end())
    {
        functions_[found->second] = std::move(function);
        return;
    }
    functionIndex_.emplace(std::move(name), functions_.size());
    functions_.push_back(std::move(function));
}

std::shared_ptr<const ScriptFunction> cScript::FindFunction(std::string_view name) const
{
    const auto found = functionIndex_.find(std::string(name));
    return found == functionIndex_.end() ? nullptr : functions_[found->second];
}

void cScript::CacheHandlers()
{
    handlers_.fill(nullptr);
    for (const std::shared_ptr<ScriptFunction>& function : functions_)
    {
        for (std::size_t slot = 0; slot < HandlerNames.size(); ++slot)
        {
            const std::string_view handler = HandlerNames[slot];
            const bool matches =
                handler.ends_with('(') ? function->name.starts_with(handler) : function->name == handler;
            if (matches)
                handlers_[slot] = function;
        }
    }
}
