/*
 * Checks what a parse result reports besides the way a shader computes: its uniforms, constants,
 * inputs, outputs, samplers, symbols, preshader and raw tokens. The tests assemble a short
 * program, translate it and compare the lists element by element, so the order of the entries is
 * part of what they fix. The spans and names belong to the result, and are read while the
 * Translation that owns it is alive.
 */
#include "tests/shadertranslator/Fixtures.h"

namespace NuvexaIF::shader {
namespace {

using testing::_;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::HasSubstr;
using testing::StrEq;

// Copies the elements but not what they point to, so names and nested members still need the
// result they came from.
template <typename T>
std::vector<T> Items(std::span<const T> inSpan)
{
    return {inSpan.begin(), inSpan.end()};
}

// The relative reads decide the arrays. c5[a0.x] lies in c4 to c6 of the constant table, and
// c0[a0.y] in the run of defined constants c0 and c1, whose entry is marked constant.
TEST(ShaderResult, ListsWhatAVertexShaderUses)
{
    // The second entry matches v2, which is declared as color 1. It maps x to z, y to y and z to
    // x, so the source v2.xxyw is printed as vs_v2.zzyw.
    const ShaderSwizzle swizzles[] = {{Usage::kColor, 0, {1, 1, 1, 1}}, {Usage::kColor, 1, {2, 1, 0, 3}}};
    const Translation result = Translate(
        "glsl120",
        Assemble("vs_3_0; ctab c4 3; def c1, 0, 0, 0, 0; defb b3, true; def c0, 1, 0, 0, 0; dcl_color1 v2; dcl_fog o1;"
                 "mad r0, c5[a0.x], c0[a0.y], v2.xxyw; rep i5; if b4.x; m3x2 r0.xy, c6, c2050; endif; endrep"),
        swizzles);

    ASSERT_EQ(DescribeErrors(result->errors), "");
    EXPECT_STREQ(result->profile, "glsl");
    EXPECT_THAT(result->output, testing::AllOf(testing::StartsWith("#version 120\r\n"), HasSubstr("vs_v2.zzyw")));
    EXPECT_THAT(std::tie(result->shaderType, result->majorVersion, result->minorVersion, result->instructionCount),
                FieldsAre(ShaderType::kVertex, 3, 0, 12));
    using enum DataType;
    // c6 has no entry of its own because the array from c4 covers it, and b3 has none because the
    // shader defines it. m3x2 reads two rows, so c2050 brings c2051 with it.
    EXPECT_THAT(Items(result->uniforms), ElementsAre(FieldsAre(kFloat, 0, 2, true, StrEq("vs_const_array_0_2")),
                                                     FieldsAre(kFloat, 4, 3, false, StrEq("vs_const_array_4_3")),
                                                     FieldsAre(kBoolean, 4, 0, false, StrEq("vs_b4")),
                                                     FieldsAre(kInteger, 5, 0, false, StrEq("vs_i5")),
                                                     FieldsAre(kFloat, 2050, 0, false, StrEq("vs_c2050")),
                                                     FieldsAre(kFloat, 2051, 0, false, StrEq("vs_c2051"))));
    // The entries come as c0, c1, b3, although the source defines c1, b3, c0. Floats are compared
    // by their bits: 0x3F800000 is 1.0.
    EXPECT_THAT(Items(result->constants),
                ElementsAre(FieldsAre(kFloat, 0, ElementsAre(0x3F800000, 0, 0, 0)), FieldsAre(kFloat, 1, _),
                            FieldsAre(kBoolean, 3, ElementsAre(1, 0, 0, 0))));
    EXPECT_THAT(Items(result->attributes), ElementsAre(FieldsAre(Usage::kColor, 1, StrEq("vs_v2"))));
    EXPECT_THAT(Items(result->outputs), ElementsAre(FieldsAre(Usage::kFog, 0, StrEq("vs_o1"))));
    // Both entries are handed back, also the one for color 0 that no input matches.
    EXPECT_EQ(result->swizzles.size(), 2u);
}

TEST(ShaderResult, ListsSamplersWithTheCallersTypes)
{
    // The map names sampler 0 alone, so sampler 1 falls back to a 2D texture. The last field is
    // true for s1, which texbem reads.
    const ShaderSamplerMap map[] = {{0, TextureType::kCube}};
    const Translation result = Translate("arb1", Assemble("ps_1_1; tex t0; texbem t1, t0; dp4 r0, t1, v0"), {}, map);
    EXPECT_THAT(Items(result->samplers), ElementsAre(FieldsAre(TextureType::kCube, 0, StrEq("s0"), false),
                                                     FieldsAre(TextureType::k2D, 1, StrEq("s1"), true)));
    // In ps_1_1 the color result is r0, and it is reported as oC0.
    EXPECT_THAT(Items(result->outputs), ElementsAre(FieldsAre(Usage::kUnknown, 0, StrEq("oC0"))));
    EXPECT_TRUE(result->attributes.empty());
    // The count is not one per statement: three instructions come to 4 here.
    EXPECT_EQ(result->instructionCount, 4);
}

TEST(ShaderResult, HoldsTheLastConstantTableAndThePreshader)
{
    const Translation result =
        Translate("d3d", Assemble("vs_2_0; ctab c0 1; ctab s4 3;" + PreshaderBlocks().Statement()));
    // The second table replaces the first, so nothing of c0 is left. The wildcard is the member
    // pointer that is followed next.
    ASSERT_THAT(Items(result->symbols),
                ElementsAre(FieldsAre(StrEq("var"), RegisterSet::kSampler, 4, 3, FieldsAre(5, 0, 1, 4, 3, 1, _))));
    EXPECT_THAT(result->symbols[0].info.members[0], FieldsAre(StrEq("mem"), FieldsAre(1, 3, 1, 4, 1, 0, nullptr)));

    // Stops the test here on null, before the lines below dereference it.
    ASSERT_NE(result->preshader, nullptr);
    EXPECT_THAT(Items(result->preshader->literals), ElementsAre(2.5));
    // The highest temporary used is number 9, which makes ten.
    EXPECT_EQ(result->preshader->temporaryCount, 10u);
    EXPECT_EQ(result->preshader->symbols.size(), 1u);
    using enum PreshaderOperandKind;
    // Destinations come last: the first instruction writes temporary 9, and the second copies it
    // to output 27. The second has two operands, so the third place is left open.
    EXPECT_THAT(
        Items(result->preshader->instructions),
        ElementsAre(
            FieldsAre(17, 4, 3, ElementsAre(FieldsAre(kLiteral, 0), FieldsAre(kInput, 12), FieldsAre(kTemporary, 9))),
            FieldsAre(1, 1, 2, ElementsAre(FieldsAre(kTemporary, 9), FieldsAre(kOutput, 27), _))));
}

TEST(ShaderResult, OfTheBytecodeProfileIsTheWholeTokens)
{
    const Tokens tokens = MakeFixtures()[0];
    const std::string bytes(reinterpret_cast<const char*>(tokens.data()), tokens.size() * 4);
    const std::string padded = "?" + bytes + "???"; // Neither aligned nor whole.
    // For n tokens the length passed is 4n + 3, and the output must be the first 4n bytes. They
    // can include zeros, hence the comparison by outputLength.
    const Translation result(ParseShaderBytecode("bytecode", &padded[1], padded.size() - 1), FreeShaderParseResult);
    ASSERT_EQ(DescribeErrors(result->errors), "");
    EXPECT_EQ(std::string(result->output, result->outputLength), bytes);
}

// The numbers stand in the order of kAllProfiles. They do not bar a newer shader from a profile:
// the text tests translate ps_3_0 with nv2 and nv3, which report 2.
TEST(ShaderProfiles, TellTheirHighestModel)
{
    std::vector<int> models;
    std::ranges::transform(kAllProfiles, std::back_inserter(models), GetMaxShaderModel);
    EXPECT_THAT(models, ElementsAre(3, 3, 3, 3, 2, 2, 2, 3));
    // Names are matched with their case, and an unknown one gives -1.
    EXPECT_EQ(GetMaxShaderModel("GLSL"), -1);
}

} // namespace
} // namespace NuvexaIF::shader
