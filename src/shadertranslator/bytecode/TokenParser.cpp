/*
 * Drives the translation from the first token to the finished output. The version token settles
 * the shader type and model, which later checks depend on. ParseProgram then hands each token to
 * ParseToken, which passes it on by kind and answers its length, and the cursor moves by that
 * much. Errors belong to one token, so the walk goes on after them, but the closing steps run just
 * when the error list is empty.
 */
#include "shadertranslator/bytecode/TokenParser.h"

#include "shadertranslator/bytecode/ConstantTable.h"
#include "shadertranslator/bytecode/InstructionParser.h"
#include "shadertranslator/bytecode/Preshader.h"
#include "shadertranslator/bytecode/RegisterProcessing.h"
#include "shadertranslator/bytecode/Registers.h"
#include "shadertranslator/bytecode/Validation.h"
#include "shadertranslator/profiles/ShaderProfile.h"

namespace NuvexaIF::shader {
namespace {

// False when this is no shader at all.
bool ParseVersionToken(TranslatorContext& ioContext)
{
    if (!Require(ioContext, TokensLeft(ioContext) > 0, "Expected version token, got none at all."))
        return false;

    // For 0xFFFF0200 the high half marks a pixel shader, the major version is 2 and the minor 0.
    const uint32_t token = ioContext.versionToken = PeekToken(ioContext);
    const uint32_t mark = field::kHighHalf.Of(token);
    if (!Require(ioContext, mark == kPixelShaderMark || mark == kVertexShaderMark,
                 "Unsupported shader type or not a shader at all"))
        return false;

    ioContext.shaderType = mark == kPixelShaderMark ? ShaderType::kPixel : ShaderType::kVertex;
    ioContext.majorVersion = field::kMajorVersion.Of(token);
    ioContext.minorVersion = field::kMinorVersion.Of(token);
    Require(ioContext, !IsAtLeast(ioContext, 3, 2), "Shader Model %u.%u is currently unsupported.",
            ioContext.majorVersion, ioContext.minorVersion);
    return true;
}

size_t ParseCommentToken(TranslatorContext& ioContext, uint32_t inToken)
{
    Require(ioContext, !field::kHighBit.Of(inToken), "comment token high bit must be zero.");
    const size_t length = field::kHighHalf.Of(inToken);
    // TokensLeft counts the comment token too, so a length of 3 needs 4 tokens left. A longer
    // block is not read, and the count answered makes ParseProgram report the truncation.
    if (length < TokensLeft(ioContext)) {
        const Bytes block = ioContext.stream.subspan((ioContext.cursor + 1) * kTokenSize, length * kTokenSize);
        if (BlockCode(block) == "PRES")
            ParsePreshader(ioContext, block);
        else if (BlockCode(block) == "CTAB")
            ParseConstantTableComment(ioContext, block);
    }
    return length + 1;
}

// Answers how many tokens it takes.
size_t ParseToken(TranslatorContext& ioContext, uint32_t inToken)
{
    // Just the low half is compared, as the high half holds the length: 0x0003FFFE opens a comment
    // of 3 tokens.
    if (field::kLowHalf.Of(inToken) == kCommentMark)
        return ParseCommentToken(ioContext, inToken);

    if (inToken == kEndToken) {
        Require(ioContext, TokensLeft(ioContext) == 1, "end token before end of stream");
        CheckBlocksEnded(ioContext);
        if (!HasFailed(ioContext))
            Call(ioContext.profile->EndProgram, ioContext);
    } else if (inToken == kPhaseToken) {
        const bool hasPhases = IsPixelShader(ioContext) && ioContext.majorVersion == 1 && ioContext.minorVersion == 4;
        if (Require(ioContext, hasPhases, "phase token only available in 1.4 pixel shaders"))
            Call(ioContext.profile->BeginPhase, ioContext);
    } else if (const size_t count = ParseInstructionToken(ioContext)) {
        // A count of 0 means that the token opens no instruction.
        return count;
    } else {
        AddTranslatorError(ioContext, "unknown token (0x%x)", inToken);
    }
    return 1;
}

void ParseProgram(TranslatorContext& ioContext)
{
    bool ended = false;
    while (TokensLeft(ioContext) > 0 && !ioContext.allocator.failed) {
        // Without this, one bad token would keep the following ones from being recorded or
        // written.
        ioContext.tokenFailed = false;
        const uint32_t token = PeekToken(ioContext);
        const size_t count = ParseToken(ioContext, token);
        // ParseToken answers at least 1, so the loop always advances.
        if (!Require(ioContext, count <= TokensLeft(ioContext), "Corrupted or truncated shader"))
            return;
        ended = ended || token == kEndToken;
        SeekToken(ioContext, ioContext.cursor + count);
    }
    Require(ioContext, ended, "Missing end token");
}

} // namespace

void ParseTokens(TranslatorContext& ioContext, const char* inProfileName)
{
    SeekToken(ioContext, 0);
    if (!ParseVersionToken(ioContext))
        return;
    if (!HasFailed(ioContext))
        ioContext.profile->BeginProgram(ioContext, inProfileName);
    // The version token is passed after BeginProgram, so errors raised there still carry position
    // 0.
    SeekToken(ioContext, 1);
    ParseProgram(ioContext);

    ioContext.position = kPositionAfterParsing;
    if (IsPixelShader(ioContext) && !IsAtLeast(ioContext, 2, 0)) {
        const RegisterEntry* color = FindRegister(ioContext.usedRegisters, kFirstTemporary);
        Require(ioContext, color && color->written, "r0 (pixel shader 1.x color output) never written to");
    }
    // tokenFailed tells of the last token alone; the list covers the whole stream.
    if (ErrorCount(*ioContext.errors) > 0)
        return;
    ProcessRegisters(ioContext);
    if (!HasFailed(ioContext))
        Call(ioContext.profile->CompleteProgram, ioContext);
}

} // namespace NuvexaIF::shader
