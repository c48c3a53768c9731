/*
 * Computes the value of a conditional directive's expression in one pass, with a stack of operands
 * and a stack of waiting operators. ReadLine fetches tokens through NextToken, offers identifiers
 * to ExpandMacro and hands what is left to TakeToken, which pushes values or operators.
 * ApplyOperators reduces the stacks when a looser operator, a closing parenthesis or the end of
 * the line arrives. Bad arithmetic only clears the valid flag, and EvaluateExpression reports it
 * once the line has been read; syntax errors end the reading at once.
 */
#include "shadertranslator/preprocessor/Expression.h"

#include "shadertranslator/preprocessor/Expansion.h"
#include "shadertranslator/preprocessor/MacroTable.h"
#include "shadertranslator/preprocessor/SourceFrames.h"

#include <algorithm>
#include <array>

namespace NuvexaIF::shader::preprocessor {
namespace {

constexpr char kInvalidExpression[] = "Invalid expression";
constexpr char kUnmatchedParenthesis[] = "Unmatched ')'";

// Wide enough for any result of two 32-bit operands, which is then wrapped.
using Wide = int64_t;

// A higher precedence binds tighter. The kind is the token's, except for unary signs, whose kinds
// PushOperator puts in place of '-' and '+'.
struct Operator {
    int32_t kind;
    int precedence;
    Wide (*apply)(Wide inLeft, Wide inRight); // A unary operator has only the right operand.
};

constexpr int kUnaryPrecedence = 11;
// Keeps a shift count between 0 and 31, so 1 << 33 gives 2 and a negative count is never passed to
// the C++ shift.
constexpr Wide kShiftMask = 31;

// clang-format off
constexpr Operator kOperators[] = {
    {kTokenLogicalOr,      0,  [](Wide a, Wide b) -> Wide { return a || b; }},
    {kTokenLogicalAnd,     1,  [](Wide a, Wide b) -> Wide { return a && b; }},
    {'|',                  2,  [](Wide a, Wide b) -> Wide { return a | b; }},
    {'^',                  3,  [](Wide a, Wide b) -> Wide { return a ^ b; }},
    {'&',                  4,  [](Wide a, Wide b) -> Wide { return a & b; }},
    {kTokenNotEqual,       5,  [](Wide a, Wide b) -> Wide { return a != b; }},
    {kTokenEqual,          6,  [](Wide a, Wide b) -> Wide { return a == b; }},
    {'<',                  7,  [](Wide a, Wide b) -> Wide { return a < b; }},
    {'>',                  7,  [](Wide a, Wide b) -> Wide { return a > b; }},
    {kTokenLessOrEqual,    7,  [](Wide a, Wide b) -> Wide { return a <= b; }},
    {kTokenGreaterOrEqual, 7,  [](Wide a, Wide b) -> Wide { return a >= b; }},
    {kTokenShiftLeft,      8,  [](Wide a, Wide b) -> Wide { return a << (b & kShiftMask); }},
    {kTokenShiftRight,     8,  [](Wide a, Wide b) -> Wide { return a >> (b & kShiftMask); }},
    {'-',                  9,  [](Wide a, Wide b) -> Wide { return a - b; }},
    {'+',                  9,  [](Wide a, Wide b) -> Wide { return a + b; }},
    {'%',                  10, [](Wide a, Wide b) -> Wide { return a % b; }},
    {'/',                  10, [](Wide a, Wide b) -> Wide { return a / b; }},
    {'*',                  10, [](Wide a, Wide b) -> Wide { return a * b; }},
    {kTokenUnaryMinus,     kUnaryPrecedence, [](Wide, Wide b) -> Wide { return -b; }},
    {kTokenUnaryPlus,      kUnaryPrecedence, [](Wide, Wide b) -> Wide { return b; }},
    {'!',                  kUnaryPrecedence, [](Wide, Wide b) -> Wide { return !b; }},
    {'~',                  kUnaryPrecedence, [](Wide, Wide b) -> Wide { return ~b; }},
};
// clang-format on

// Waits among the operators, below all of them.
constexpr Operator kParenthesis{'(', -1};

// Operators wait until one that binds no tighter follows them. An expression holds at most 64 operators and
// parentheses that wait at once, and at most 128 operands and operators in all.
struct Evaluation {
    std::array<const Operator*, 64> operators;
    size_t operatorCount = 0;
    std::array<int32_t, 128> values;
    // The stack's current height, which falls as operands are popped.
    size_t valueCount = 0;
    // Never falls, and valueCount cannot exceed it, so checking it alone keeps the index inside
    // the array.
    size_t pushedValueCount = 0; // One for each operand and each operator applied.
    // Tells a binary sign from a unary one. It is false at the start, after an operator and after
    // an opening parenthesis.
    bool afterOperand = false;
    // Once false it stays false. Values are then no longer pushed, and popping gives 0.
    bool valid = true;
};

void PushValue(Evaluation& ioEvaluation, int32_t inValue)
{
    ioEvaluation.valid &= ioEvaluation.pushedValueCount++ < ioEvaluation.values.size();
    if (ioEvaluation.valid)
        ioEvaluation.values[ioEvaluation.valueCount++] = inValue;
}

int32_t PopValue(Evaluation& ioEvaluation)
{
    // An operator that lacks an operand, as in "1 +", is noticed here.
    ioEvaluation.valid &= ioEvaluation.valueCount > 0;
    return ioEvaluation.valid ? ioEvaluation.values[--ioEvaluation.valueCount] : 0;
}

// Applies the waiting operators that bind at least that tightly, back to an open parenthesis.
void ApplyOperators(Evaluation& ioEvaluation, int inPrecedence = 0)
{
    size_t& count = ioEvaluation.operatorCount;
    // An open parenthesis has precedence -1, below any that is passed in, so the loop cannot go
    // past it.
    while (count > 0 && ioEvaluation.operators[count - 1]->precedence >= inPrecedence) {
        const Operator& operation = *ioEvaluation.operators[--count];
        // The right operand was pushed last and so comes off first. Swapping these two lines would
        // turn 5 - 3 into 3 - 5.
        const int32_t right = PopValue(ioEvaluation);
        const int32_t left = operation.precedence == kUnaryPrecedence ? 0 : PopValue(ioEvaluation);
        // Division by zero is undefined in C++, so it must be caught before apply is called.
        // INT32_MIN / -1 is refused too, as its result does not fit in 32 bits.
        if (operation.kind == '/' || operation.kind == '%')
            ioEvaluation.valid &= right != 0 && (left != INT32_MIN || right != -1);
        // The cast wraps the result: 1 << 31 becomes INT32_MIN. Operators are still removed when
        // the evaluation is invalid, so parentheses go on being matched.
        if (ioEvaluation.valid)
            PushValue(ioEvaluation, static_cast<int32_t>(operation.apply(left, right)));
    }
}

// False for a token that is no operator, or one too many.
bool PushOperator(Evaluation& ioEvaluation, int32_t inKind)
{
    // In 3 - -2 the first sign follows an operand and is binary, the second is unary, and the
    // result is 5.
    if (!ioEvaluation.afterOperand && (inKind == '-' || inKind == '+'))
        inKind = inKind == '-' ? kTokenUnaryMinus : kTokenUnaryPlus;
    const Operator* operation = inKind == '(' ? &kParenthesis : std::ranges::find(kOperators, inKind, &Operator::kind);
    if (operation == std::end(kOperators))
        return false;
    // Operators of equal precedence are applied first, which groups from the left: 10 - 4 - 3 is 6
    // - 3. A unary operator must not do this, since in !-1 the '!' would be applied before its
    // operand is read.
    if (operation != &kParenthesis && operation->precedence != kUnaryPrecedence)
        ApplyOperators(ioEvaluation, operation->precedence);
    // Checked after applying, so only operators that still wait count towards the limit.
    if (ioEvaluation.operatorCount == ioEvaluation.operators.size())
        return false;
    ioEvaluation.operators[ioEvaluation.operatorCount++] = operation;
    return true;
}

// Reads on where a macro's text ends.
Token NextToken(PreprocessorContext& ioContext)
{
    Token token = ReadExpandableToken(ioContext);
    for (; token.kind == kTokenEnd && ioContext.frame->isMacro; token = ReadExpandableToken(ioContext))
        CloseFrame(ioContext);
    return token;
}

// From after the word "defined".
bool ReadDefined(PreprocessorContext& ioContext, Evaluation& ioEvaluation)
{
    // The name is not offered to ExpandMacro. Otherwise the macro would be replaced before it
    // could be looked up.
    Token name = NextToken(ioContext);
    const bool inParentheses = name.kind == '(';
    if (inParentheses)
        name = NextToken(ioContext);
    if (!Require(ioContext, name.kind == kTokenIdentifier, "operator 'defined' requires an identifier"))
        return false;
    PushValue(ioEvaluation, FindMacro(ioContext, name.text) != nullptr);
    return !inParentheses || Require(ioContext, NextToken(ioContext).kind == ')', kUnmatchedParenthesis);
}

bool TakeToken(PreprocessorContext& ioContext, Evaluation& ioEvaluation, const Token& inToken)
{
    if (inToken.text == "defined")
        return ReadDefined(ioContext, ioEvaluation);
    if (inToken.kind == kTokenIdentifier || inToken.kind == kTokenInteger) {
        // An identifier that is no macro begins with no digit, so its value is 0.
        PushValue(ioEvaluation, DecimalValue(inToken));
        return true;
    }
    if (inToken.kind != ')')
        return Require(ioContext, PushOperator(ioEvaluation, inToken.kind), kInvalidExpression);

    // Everything back to the parenthesis is applied, so if an operator is left it is that
    // parenthesis. It is dropped, and the value inside stays as an operand.
    ApplyOperators(ioEvaluation);
    if (!Require(ioContext, ioEvaluation.operatorCount > 0, kUnmatchedParenthesis))
        return false;
    --ioEvaluation.operatorCount;
    return true;
}

bool ReadLine(PreprocessorContext& ioContext, Evaluation& ioEvaluation)
{
    for (Token token; !EndsLine(token = NextToken(ioContext));) {
        const bool identifier = token.kind == kTokenIdentifier;
        if (HasStopped(ioContext))
            return false;
        // The loop goes on inside the frame just opened. afterOperand is left alone, because the
        // macro's own tokens decide it.
        if (identifier && ExpandMacro(ioContext, token.text))
            continue;
        if (!TakeToken(ioContext, ioEvaluation, token))
            return false;
        ioEvaluation.afterOperand = identifier || token.kind == kTokenInteger || token.kind == ')';
    }
    // Leaves the line end for whoever reads on after the directive.
    ioContext.frame->lexer.pushedBack = true;
    ApplyOperators(ioEvaluation);
    // An operator still waiting can only be a parenthesis that was never closed.
    return Require(ioContext, ioEvaluation.operatorCount == 0, kUnmatchedParenthesis);
}

} // namespace

std::optional<int32_t> EvaluateExpression(PreprocessorContext& ioContext)
{
    Evaluation evaluation;
    const bool read = ReadLine(ioContext, evaluation);
    // An error may stop the reading inside a macro's text, and directives must not be read from
    // such a frame.
    while (ioContext.frame->isMacro)
        CloseFrame(ioContext);
    // A line such as "1 2" leaves two values and an empty one leaves none; both are invalid. When
    // reading failed, no second error is raised.
    if (!read || !Require(ioContext, evaluation.valid && evaluation.valueCount == 1, kInvalidExpression))
        return std::nullopt;
    return evaluation.values[0];
}

} // namespace NuvexaIF::shader::preprocessor
