#include "shadertranslator/ShaderPreprocessor.h"
#include "shadertranslator/preprocessor/Lexer.h"
#include "tests/shadertranslator/CountingAllocator.h"
#include "tests/shadertranslator/Translation.h"
#include "tests/support/Commands.h"

#include <cstring>
#include <regex>
#include <sys/stat.h>

namespace NuvexaIF::shader {
namespace {

using std::string;
using Result = std::shared_ptr<const PreprocessResult>;

Result Preprocess(const string& inSource, std::span<const PreprocessorDefine> inDefines = {})
{
    // An exact copy on the heap, so that the sanitizer sees any read past the end.
    const std::vector<char> source(inSource.begin(), inSource.end());
    return {PreprocessShaderSource("main", {source.data(), source.size()}, inDefines), FreePreprocessResult};
}

// The output, then the errors in brackets.
string Outcome(const string& inSource)
{
    const Result result = Preprocess(inSource);
    const string output(result->output, result->outputLength);
    return result->errors.empty() ? output : output + "[" + DescribeErrors(result->errors) + "]";
}

void ExpectOutcomes(std::initializer_list<std::pair<string, string>> inCases)
{
    for (const auto& [source, outcome] : inCases)
        EXPECT_EQ(Outcome(source), outcome) << source;
}

// Runs in a folder of its own, where the default reader finds its files.
class Preprocessor : public testing::Test {
protected:
    Preprocessor() { std::filesystem::current_path(mFolder.GetPath()); }
    ~Preprocessor() override { std::filesystem::current_path(mEarlierFolder); }

    static string WriteNestedSources()
    {
        nuvexatest::WriteFile("inner.h", "#ifndef INNER\n#define INNER 3\n#define CAT(a, b) a ## b\n"
                                         "int inner = __LINE__; char* file = __FILE__;\n#endif");
        nuvexatest::WriteFile("outer.h", "#include \"inner.h\"\n# include \"inner.h\" // again\n#include <empty.h>\n"
                                         "#define STR(x) #x\n#define XSTR(x) STR(x)\n#define NONE() nothing\n"
                                         "#define MAD(a, b, c) ((a) * (b) + \\\n (c))\n");
        nuvexatest::WriteFile("empty.h", "");
        return R"(#include "outer.h"
float CAT(value, INNER) = MAD(MAD(1, 2.5e-3f, x), (y, z), INNER) /* a
comment */ + CAT(1, 5) CAT(+, =) CAT(, tail) NONE() NONE;
void f() { puts(STR(  a  +  "b\n"  ) XSTR(INNER) STR(INNER) STR()); MAD(p,
    q, GIVEN); }
#if defined(GIVEN) && (INNER - 1) * 2 == MAD(1, 3, 1) || defined MISSING
yes __LINE__
#elif 1
no
#endif
#undef INNER
#line 40 "other"
INNER __FILE__ __LINE__
)";
    }

    static constexpr PreprocessorDefine kDefines[] = {{"GIVEN", "0x1Fu"}};

private:
    const nuvexatest::Path mEarlierFolder = std::filesystem::current_path();
    const nuvexatest::TemporaryFolder mFolder;
};

std::vector<string> SplitIntoTokens(const string& inText)
{
    const std::regex token(R"("(\\.|[^"])*"|[\w.]+|[-+*=]+|\S)");
    return {std::sregex_token_iterator(inText.begin(), inText.end(), token), {}};
}

TEST_F(Preprocessor, GivesTheTokensThatTheCPreprocessorGives)
{
    const string source = WriteNestedSources();
    nuvexatest::WriteFile("main", source);
    const nuvexatest::CommandResult expected = nuvexatest::RunCommand("cpp -P -undef -nostdinc -I. -DGIVEN=0x1Fu main");
    ASSERT_EQ(expected.exitCode, 0);

    const Result result = Preprocess(source, kDefines);
    EXPECT_EQ(DescribeErrors(result->errors), "");
    EXPECT_EQ(SplitIntoTokens(result->output), SplitIntoTokens(expected.output));
}

TEST_F(Preprocessor, CutsTheTextIntoTokens)
{
    ExpectOutcomes({
        {"a+=b+++c<<=d<<e<=f>>=g&&h!=i##j#k", "a += b ++ + c <<= d << e <= f >>= g && h != i ## j # k"},
        {"1.5e-3f 0x1FuL .5 1e 1.h 1e+5x 0xg 1f 1..2", "1.5e-3f 0x1FuL .5 1 e 1.h 1e+5 x 0 xg 1 f 1. .2"},
        {R"("a\"/*"'\x4f'"\q"x)", R"("a\"/*" '\x4f' "\ q " x)"},
        {string("$@\0\xC3x`'", 7), string("$@\0\xC3 x ` '", 10)},
        {"x\r\ny\rz\n/* \r\n */ \\ \n// c\n__LINE__ // d", "x y z 7"},
        {" \t# \tdefineX 1\nX #define Y\n#inc", "1 # define Y # inc"},
        {"a /* b", "a[main:1: Incomplete multiline comment]"},
    });
}

TEST(PreprocessorLexer, GivesACommentAsATokenOnlyWhenAsked)
{
    using namespace preprocessor;
    for (const bool reportsComments : {false, true}) {
        Lexer lexer{.rest = "a /* b\r\n */c /* d", .reportsComments = reportsComments};
        std::vector<std::pair<int32_t, std::string_view>> tokens;
        for (Token token{}; token.kind != kTokenEndInsideComment;) {
            token = ReadToken(lexer);
            tokens.emplace_back(token.kind, token.text);
        }
        std::vector<std::pair<int32_t, std::string_view>> expected{{kTokenIdentifier, "a"}};
        if (reportsComments)
            expected.emplace_back(283, "/* b\r\n */");
        expected.insert(expected.end(), {{kTokenIdentifier, "c"}, {kTokenEndInsideComment, ""}});
        EXPECT_EQ(tokens, expected) << reportsComments;
        EXPECT_EQ(lexer.line, 2u);
    }
}

TEST_F(Preprocessor, LaysOutBlocksStatementsAndPragmas)
{
    ExpectOutcomes({
        {"void main() { x = 1; {y;} } }",
         "void main ( )\r\n{\r\n    x = 1 ;\r\n\r\n    {\r\n        y ;\r\n    }\r\n}\r\n}\r\n"},
        {"a\n#pragma b; {c}\nd\n#pragma e", "a\r\n#pragma b ; { c }\r\nd\r\n#pragma e\r\n"},
    });
}

TEST_F(Preprocessor, EvaluatesExpressions)
{
    const std::pair<string, string> values[] = {
        {"8 - 2 - 1", "5"},
        {"2 + 3 * 4 % 5", "4"},
        {"(3) - 1", "2"},
        {"(3) + -+-1", "4"},
        {"!~-1", "1"},
        {"2 != 3 == 3", "1"},
        {"1 | 6 ^ 3 & 2", "5"},
        {"1 || 0 && 0", "1"},
        {"1 < 2 <= 1 > 0 >= 1", "1"},
        {"1 << 33", "2"},
        {"-8 >> 1", "-4"},
        {"-7 / 2", "-3"},
        {"0x10", "0"},
        {"010u", "10"},
        {"unknown", "0"},
        {"2147483647 + 1", "-2147483647 - 1"},
        {"65536 * 65536", "0"},
        {"TWO * TWO", "3"},
        {"defined TWO + defined(__LINE__) + defined(x)", "2"},
    };
    for (const auto& [expression, value] : values) {
        const string test = "#if (" + expression + ") == (" + value + ")\nsame\n#endif\n";
        const string otherTest = "#if (" + expression + ") == (" + value + ") + 1\nnext\n#endif";
        EXPECT_EQ(Outcome("#define TWO 1 + 1\n" + test + otherTest), "same") << expression;
    }

    const string invalid = "Invalid expression", unmatched = "Unmatched ')'";
    const std::pair<string, string> faults[] = {
        {"", invalid},
        {"1 2", invalid},
        {"1 +", invalid},
        {"1.0", invalid},
        {"1 / 0", invalid},
        {"0 && 1 % 0", invalid},
        {"(-2147483647 - 1) / -1", invalid},
        {string(100, '(') + "1" + string(100, ')'), invalid},
        {"(1", unmatched},
        {"1)", unmatched},
        {"defined(a b", unmatched},
        {"defined 1", "operator 'defined' requires an identifier"},
    };
    for (const auto& [expression, error] : faults) {
        const Result result = Preprocess("#if " + expression + "\nx\n#endif");
        ASSERT_EQ(result->errors.size(), 1u) << expression;
        EXPECT_EQ(result->errors[0].message, error) << expression;
    }

    // At most 128 operands and operators: here 64 operands, 63 additions and a negation.
    string longest = "-1";
    for (int operand = 1; operand < 64; ++operand)
        longest += " + 1";
    ExpectOutcomes({
        {"#if " + longest + "\nx\n#endif", "x"},
        {"#if ~" + longest + "\nx\n#endif", "[main:2: Invalid expression]"},
    });
}

TEST_F(Preprocessor, ChoosesOneBranch)
{
    ExpectOutcomes({
        {"#if 0\na\n#elif 1\nb\n#elif 1\nc\n#else\nd\n#endif", "b"},
        {"#ifdef X\na\n#else\nb\n#endif\n#ifndef X\nc\n#endif", "b c"},
        {"#if 0\n#if 1/0\na\n#elif )\n#else\nb\n#endif\n#ifdef 1\n#endif\n#error\nc\n#endif\nd",
         "d[main:3: Invalid expression | main:4: Unmatched ')' | main:8: Macro names must be indentifiers]"},
        {"#if 1\na\n#elif (\nb\n#elif 1\nc\n#endif", "a[main:4: Unmatched ')']"},
        {"#define BAD 1 ? 2\n#if 1\n#if BAD\na\n#endif\nb\n#endif", "b[main:3: Invalid expression]"},
    });
}

TEST_F(Preprocessor, ReportsFaultsAndGoesOn)
{
    nuvexatest::WriteFile("open.h", "#ifndef X\n#if 0\n#else");
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    string longName = "open.h";
    while (longName.size() < 260)
        longName = "./" + longName;

    ExpectOutcomes({
        {"\n#error no   way\n__LINE__", "3[main:2: #error no way]"},
        {"#error " + string(300, 'x'), "[main:1: #error " + string(248, 'x') + "]"},
        {"#include \"open.h\"\na", "a[open.h:3: Unterminated #else | open.h:3: Unterminated #ifndef]"},
        {"#include \"missing\"", "[main:1: Include callback failed]"},
        {"#include <pipe>", "[main:1: Include callback failed]"},
        {"#include <" + longName + ">", "[main:1: Include callback failed]"},
        {"#include <open.h", "[main:1: Invalid #include directive]"},
        {"#include \"open.h\" a", "a[main:1: Invalid #include directive]"},
        {"#line 5 x", "[main:1: Invalid #line directive]"},
        {"#line 5", ""},
        {"#else", "[main:1: #else without #if]"},
        {"#endif", "[main:1: Unmatched #endif]"},
        {"#if 1\n#else\n#elif 1", "[main:3: #elif after #else | main:3: Unterminated #else]"},
        {"#undef 1", "[main:1: Macro names must be indentifiers]"},
        {"#undef a b", "b[main:1: Invalid #undef directive]"},
        {"#define 1", "[main:1: Macro names must be identifiers]"},
        {"#define defined", "[main:1: 'defined' cannot be used as a macro name]"},
        {"#define F(a,)", "[main:1: syntax error in macro parameter list]"},
        {"#define A 1\n#define A 2\nA", "1[main:3: 'A' already defined]"},
        {"#define __LINE__ x\n__LINE__", "x[main:2: '__LINE__' already defined]"},
        {"#undef __FILE__\n__FILE__", "__FILE__[main:2: undefining \"__FILE__\"]"},
        {"#define A ## b ## \nA", "b[main:2: '##' cannot appear at either end of a macro expansion]"},
        {"#define F(x) x\nF(1, 2) a", "a[main:2: macro 'F' passed 2 arguments, but requires 1]"},
        {"#define F(x) x\nF((1)", "[main:2: Unterminated macro list]"},
        {"#define X X\nX a", "X a[main:2: Recursing macros]"},
        {"#define U #undef A\n#define A 1\nU A", "# undef 1 1"},
    });
}

TEST_F(Preprocessor, EndsARunThatWouldNotEnd)
{
    nuvexatest::WriteFile("self.h", "#include \"self.h\"\n#include \"self.h\"");
    string doubling = "#define A0 " + string(1000, '1') + "\n";
    for (int i = 1; i <= 40; ++i)
        doubling +=
            "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + ",A" + std::to_string(i - 1) + "\n";

    const std::pair<string, string> cases[] = {
        {"#define X (X)\nX", "Macros are nested too deeply"},
        {"#define F(x) 1 + F(x)\n#if F(1)", "Macros are nested too deeply"},
        {"#include \"self.h\"", "#include is nested too deeply"},
        {doubling + "A40", "Source expands to too much text"},
        {string(100'000, '{'), "Source expands to too much text"},
    };
    for (const auto& [source, error] : cases) {
        const Result result = Preprocess(source + "\nafterwards");
        ASSERT_EQ(result->errors.size(), 1u) << error;
        EXPECT_EQ(result->errors[0].message, error);
        EXPECT_FALSE(std::string_view(result->output).ends_with("afterwards"));
    }
}

TEST_F(Preprocessor, ClosesEachTextThatTheCallerOpens)
{
    std::vector<string> calls;
    const IncludeOpen open = [](bool inSystem, const char* inName, const char* inIncluding, const char** outData,
                                uint32_t* outBytes, ShaderMalloc, ShaderFree, void* inCalls) {
        static_cast<std::vector<string>*>(inCalls)->push_back((inSystem ? "<" : "") +
                                                              (inName + string(inIncluding, 2)));
        *outData = inSystem ? " #include \"b\"\nA" : "#define X (X)\nX";
        *outBytes = std::strlen(*outData);
        return true;
    };
    const IncludeClose close = [](const char* inData, ShaderMalloc, ShaderFree, void* inCalls) {
        static_cast<std::vector<string>*>(inCalls)->push_back("close" + string(inData, 2));
    };
    FreePreprocessResult(PreprocessShaderSource(nullptr, "#include <a/*>", {}, open, close, nullptr, nullptr, &calls));
    EXPECT_THAT(calls, testing::ElementsAre("<a/*#i", "b #", "close#d", "close #"));
}

TEST_F(Preprocessor, SurvivesEveryTruncationAndEveryRefusedAllocation)
{
    const string source = WriteNestedSources() + "#error one\n#pragma two";
    for (size_t length = 0; length < source.size(); ++length)
        ASSERT_NE(Preprocess(source.substr(0, length))->output, nullptr);

    for (int refused = 0;; ++refused) {
        CountingAllocator allocator(refused);
        const Result result(PreprocessShaderSource("main", source, kDefines, nullptr, nullptr, allocator.Malloc,
                                                   allocator.Free, &allocator),
                            FreePreprocessResult);
        ASSERT_EQ(DescribeErrors(result->errors),
                  allocator.HasRefused() ? "-3: Out of memory" : "other:41: #error one");
        if (!allocator.HasRefused())
            break;
    }
}

} // namespace
} // namespace NuvexaIF::shader
