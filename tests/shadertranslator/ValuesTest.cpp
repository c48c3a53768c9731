// What translated shaders compute on the machine's OpenGL, against plain arithmetic.
#include "tests/shadertranslator/Mesa.h"

#include <cmath>

namespace NuvexaIF::shader {
namespace {

using Sources = std::array<Vector, 5>;
using std::string;

// Adds the products of the first inCount components: 2 for dp2add, 3 for dp3 and 4 for dp4. A
// higher count would read past the vector.
float Dot(const Vector& inLeft, const Vector& inRight, int inCount)
{
    float sum = 0;
    for (int i = 0; i < inCount; ++i)
        sum += inLeft[i] * inRight[i];
    return sum;
}

float Lit(const Vector& inSource, int inComponent)
{
    const auto [x, y, z, w] = inSource;
    // The power is taken only when x and y are positive, which also avoids a negative base. For
    // (0.75, 1.5, -0.25, 2.25) the components are 1, 0.75, 1.5 to the power 2.25, or about 2.49,
    // and 1.
    return Vector{1, std::max(x, 0.f), x > 0 && y > 0 ? std::pow(y, w) : 0, 1}[inComponent];
}

// One row of the table: how to write an instruction, and the plain arithmetic for one component of
// its result. MakeCase joins it with a Form.
struct Operation {
    string name;
    // At most three letters, since a Form has three swizzles. A matrix must come second and last,
    // because its rows fill the source places 1 to 4.
    string sources; // For each: 'v' a vector, 's' a scalar, 'm' a matrix.
    // Gets the sources with swizzle and modifiers already applied, and the number of the
    // destination component, from 0 to 3. It is a plain function pointer, so the lambdas must not
    // capture.
    float (*component)(const Sources& s, int i);
    string onlyIn = "";   // "vs" or "ps".
    // Replaces the mask of each form and switches its saturation off.
    string onlyMask = ""; // Also when it cannot saturate.
};

// Formulas such as that of dp3 give one value for all components and ignore i. A formula with
// commas inside braces needs its own parentheses, as for dst, or the preprocessor would split it
// into several arguments.
#define COMPUTES(expression) [](const Sources& s, [[maybe_unused]] int i) -> float { return expression; }

// A scalar source holds the same value in all four places, so s[0][i] does not depend on i. In the
// matrix rows s[1 + i] is row i, which gives component i of the result.
const Operation kOperations[] = {
    {"mov", "v", COMPUTES(s[0][i])},
    {"add", "vv", COMPUTES(s[0][i] + s[1][i])},
    {"sub", "vv", COMPUTES(s[0][i] - s[1][i])},
    {"mul", "vv", COMPUTES(s[0][i] * s[1][i])},
    {"mad", "vvv", COMPUTES(s[0][i] * s[1][i] + s[2][i])},
    {"rcp", "s", COMPUTES(1 / s[0][i])},
    {"rsq", "v", COMPUTES(1 / std::sqrt(std::abs(s[0][i])))},
    {"dp3", "vv", COMPUTES(Dot(s[0], s[1], 3))},
    {"dp4", "vv", COMPUTES(Dot(s[0], s[1], 4))},
    {"dp2add", "vvs", COMPUTES(Dot(s[0], s[1], 2) + s[2][0]), "ps"},
    {"min", "vv", COMPUTES(std::min(s[0][i], s[1][i]))},
    {"max", "vv", COMPUTES(std::max(s[0][i], s[1][i]))},
    {"slt", "vv", COMPUTES(s[0][i] < s[1][i])},
    {"sge", "vv", COMPUTES(s[0][i] >= s[1][i])},
    {"exp", "v", COMPUTES(std::exp2(s[0][i]))},
    {"expp", "s", COMPUTES(std::exp2(s[0][i])), "vs"},
    {"log", "s", COMPUTES(std::log2(std::abs(s[0][i])))},
    {"logp", "s", COMPUTES(std::log2(std::abs(s[0][i]))), "vs"},
    {"pow", "ss", COMPUTES(std::pow(std::abs(s[0][i]), s[1][i]))},
    {"lit", "v", COMPUTES(Lit(s[0], i))},
    {"dst", "vv", COMPUTES((Vector{1, s[0][1] * s[1][1], s[0][2], s[1][3]}[i])), "vs"},
    {"lrp", "vvv", COMPUTES(s[0][i] * s[1][i] + (1 - s[0][i]) * s[2][i])},
    {"frc", "v", COMPUTES(s[0][i] - std::floor(s[0][i])), "", "yzw"},
    {"crs", "vv", COMPUTES(s[0][(i + 1) % 3] * s[1][(i + 2) % 3] - s[0][(i + 2) % 3] * s[1][(i + 1) % 3]), "", "xz"},
    {"sgn", "vvv", COMPUTES((s[0][i] > 0) - (s[0][i] < 0))},
    {"abs", "v", COMPUTES(std::abs(s[0][i]))},
    {"nrm", "v", COMPUTES(s[0][i] / std::sqrt(Dot(s[0], s[0], 3)))},
    {"sincos", "s", COMPUTES(i == 0 ? std::cos(s[0][0]) : std::sin(s[0][0])), "", "xy"},
    {"cmp", "vvv", COMPUTES(s[0][i] >= 0 ? s[1][i] : s[2][i]), "ps"},
    {"m4x4", "vm", COMPUTES(Dot(s[0], s[1 + i], 4)), "", "xyzw"},
    {"m4x3", "vm", COMPUTES(Dot(s[0], s[1 + i], 4)), "vs", "xyz"},
    {"m3x4", "vm", COMPUTES(Dot(s[0], s[1 + i], 3)), "ps", "xyzw"},
    {"m3x3", "vm", COMPUTES(Dot(s[0], s[1 + i], 3)), "vs", "xyz"},
    {"m3x2", "vm", COMPUTES(Dot(s[0], s[1 + i], 3)), "ps", "xy"},
};

// The registers by number, shared by the tests below. MakeCase computes its results from them, but
// the examples hold results worked out by hand, so a change here means working those out again. c9
// is not set, and the examples count on it being zero.
const ShaderInputs kInputs{
    .floats = {{0, {0.75f, 1.5f, -0.25f, 2.25f}},
               {1, {-1.25f, 1.5f, 0.5f, -0.625f}},
               {2, {0.375f, -2, 1.75f, 0.125f}},
               {3, {1, 2, 3, 4}},
               {4, {-0.5f, 0.25f, 0.5f, 2}}},
    .integers = {{0, {3, 4, -2, 0}}, {1, {2, 1, 0, 0}}},
    .booleans = {{0, false}, {1, true}},
    .coordinates = {{0, {0.3f, 0.6f, 0.9f, 2}},
                    {1, {0.1f, 0.4f, 0.2f, -3}},
                    {2, {0.9f, 0.1f, 0.3f, 2}},
                    {3, {-0.6f, 0.2f, 0.2f, 0.5f}}},
    .bumpMatrix = {0.5f, 0.125f, -0.125f, 0.25f},
    .bumpLuminance = {3, 0.5f},
};

// A way to write any operation. Source n is register n, and the result goes over register 0 or to the output.
struct Form {
    string mask;
    bool saturates;
    // Whether the instruction writes the output register itself, and not r0 with a copy
    // afterwards.
    bool toOutput;
    std::array<string, 3> swizzles;
    // Must be empty, "-", "_abs" or "-_abs": MakeCase looks for the minus at the start and for
    // "_abs" at the end.
    std::array<string, 3> modifiers;
};

// The first form is plain, the second leaves out y and mixes the modifiers, and the third
// saturates one component straight into the output.
const Form kForms[] = {
    {"xyzw", false, false, {"xyzw", "xyzw", "xyzw"}, {}},
    {"xzw", false, false, {"wzxy", "yxww", "zzyx"}, {"-", "_abs", "-_abs"}},
    {"y", true, true, {"zxwy", "wwzx", "xwyz"}, {"-_abs", "-", ""}},
};

// Gives 0 to 3. The letter must be one of the four, since callers index a vector with the result.
int Component(char inLetter)
{
    return static_cast<int>(string("xyzw").find(inLetter));
}

// A vertex shader must also write a position, so its head passes v0 on and keeps o1 for the
// result. A pixel shader writes oC0 in its body.
string Program(const string& inStage, const string& inBody)
{
    const bool pixel = inStage == "ps";
    return (pixel ? "ps_3_0;" : "vs_3_0; dcl_position v0; dcl_position o0; dcl_texcoord o1; mov o0, v0;") + inBody;
}

// Builds a shader for one operation in one form, together with the result it must give. For add in
// the second form the line is "add r0.xzw, -r0.wzxy, r1_abs.yxww". Its x is -2.25 + 1.5 = -0.75, z
// is -0.75 + 0.625 = -0.125 and w is -1.5 + 0.625 = -0.875, while y keeps its old 1.5.
std::pair<string, Vector> MakeCase(const Operation& inOperation, const Form& inForm, const string& inStage)
{
    const string output = inStage == "ps" ? "oC0" : "o1";
    const string mask = inOperation.onlyMask.empty() ? inForm.mask : inOperation.onlyMask;
    const bool saturates = inForm.saturates && inOperation.onlyMask.empty();
    string line = inOperation.name + (saturates ? "_sat " : " ") + (inForm.toOutput ? output : "r0") + "." + mask;

    Sources sources{};
    for (size_t n = 0; n < inOperation.sources.size(); ++n) {
        if (inOperation.sources[n] == 'm') {
            // The instruction names the first row, and the others follow from the next registers.
            // Four rows are stored even when the operation reads two or three.
            line += ", c1";
            for (int row = 1; row <= 4; ++row)
                sources[row] = kInputs.floats.at(row);
            continue;
        }
        // A scalar operand repeats the first letter, so "wzxy" becomes "wwww".
        const string swizzle = inOperation.sources[n] == 's' ? string(4, inForm.swizzles[n][0]) : inForm.swizzles[n];
        const bool negates = inForm.modifiers[n].starts_with('-');
        const bool absolute = inForm.modifiers[n].ends_with("_abs");
        line += string(negates ? ", -r" : ", r") + std::to_string(n) + (absolute ? "_abs." : ".") + swizzle;
        for (int i = 0; i < 4; ++i) {
            const float value = kInputs.floats.at(n)[Component(swizzle[i])];
            // The absolute value comes before the minus, so "-_abs" never gives a positive number.
            sources[n][i] = (negates ? -1 : 1) * (absolute ? std::abs(value) : value);
        }
    }

    // r0 is loaded from c0, and a masked write leaves the other components alone, so they keep the
    // values of c0.
    Vector expected = kInputs.floats.at(0);
    for (const char letter : mask) {
        const float value = inOperation.component(sources, Component(letter));
        expected[Component(letter)] = saturates ? std::clamp(value, 0.f, 1.f) : value;
    }
    // When the instruction writes the output itself, r0 is copied there first, so that the
    // components outside the mask hold c0 as well. Otherwise the copy follows the instruction and
    // carries its result out.
    const string copy = ";mov " + output + ", r0;";
    return {Program(inStage, "mov r0, c0; mov r1, c1; mov r2, c2;" + (inForm.toOutput ? copy + line : line + copy)),
            expected};
}

// A whole shader and its result, worked out by hand.
struct Example {
    string assembly;
    Vector expected;
};

// Runs once for each profile named in the instantiations below; GetParam gives that name.
class Values : public MesaTest, public testing::WithParamInterface<const char*> {
protected:
    void Check(std::initializer_list<Example> inExamples, const ShaderInputs& inInputs = kInputs)
    {
        for (const auto& [assembly, expected] : inExamples) {
            // Adds the shader to the message of a failure, which would otherwise show only two
            // vectors.
            SCOPED_TRACE(assembly);
            EXPECT_THAT(Run(GetParam(), assembly, inInputs), IsCloseTo(expected));
        }
    }
};
// For what is tested with the GLSL profiles alone: flow control, predicates, derivatives and
// lookups that choose their level.
class GLSLValues : public Values {};

// Names the test instances after their profile and not by a number. Test names allow letters,
// digits and underscores, which a new profile name has to respect.
const auto kProfileName = [](const auto& inInfo) { return string(inInfo.param); };
INSTANTIATE_TEST_SUITE_P(Shader, Values, testing::Values("glsl", "glsl120", "arb1"), kProfileName);
INSTANTIATE_TEST_SUITE_P(Shader, GLSLValues, testing::Values("glsl", "glsl120"), kProfileName);

TEST_P(Values, OfEveryOperationUnderMasksSwizzlesAndModifiers)
{
    for (const Operation& operation : kOperations) {
        for (const string stage : {"vs", "ps"}) {
            if (!operation.onlyIn.empty() && operation.onlyIn != stage)
                continue;
            // This one combination is held to 0.06 and the others to 0.001.
            const bool approximated = operation.name == "sincos" && stage == "vs" && GetParam() == string("arb1");
            for (const Form& form : kForms) {
                const auto [assembly, expected] = MakeCase(operation, form, stage);
                EXPECT_THAT(Run(GetParam(), assembly, kInputs), IsCloseTo(expected, approximated ? 0.06f : 1e-3f))
                    << assembly;
            }
        }
    }
}

TEST_P(Values, OfVersionOneModifiers)
{
    Check({
        {"ps_1_4; add r0, c0_bias, -c1_bx2", {3.75f, -1, -0.75f, 4}},
        {"ps_1_4; add r0, 1-c0, -c1_x2.wzyx", {1.5f, -1.5f, -1.75f, 1.25f}},
        {"ps_1_4; mul_d4_sat r0, c0, c3", {0.1875f, 0.75f, 0, 1}},
        {"ps_1_4; mov_x8 r0, -c4_bias", {8, 2, 0, -12}},
        {"ps_1_4; cnd r0, c1, c3, c4", {-0.5f, 2, 0.5f, 2}},
        {"ps_1_4; mov r0, c1; cnd r0, r0.yxyx, r0.wzyx, r0.yxxx", {-0.625f, -1.25f, 1.5f, -1.25f}},
        {"ps_1_4; mov r0, t1", {0.1f, 0.4f, 0.2f, -3}},
        {"ps_1_1; mov r0, c0; cnd r0, r0.w, c3, c4; mul r0, r0, v0", {1, 2, 3, 4}},
    });
}

TEST_P(Values, OfDefinedConstantsSurviveTheirText)
{
    // The small and the large factors cancel to 1, which works only if their exponents survive in
    // the text. The third product, 1234.567, needs the seven digits of 0.1234567.
    Check({{"ps_2_0; def c0, 1e-7, 1e30, 0.1234567, -3; def c2, 1e7, 1e-30, 1e4, 1; mul oC0, c0, c2",
            {1, 1, 1234.567f, -3}}});
}

TEST_P(Values, OfRelativeAddressing)
{
    const string head = "dcl_position v0; mov oPos, v0;";
    // An index is added to the register number: c2[a0.y] is c4, and c4[a0.x] is c3, one below. The
    // third example changes a0 between two reads, so the first must not see the later value. In
    // the fourth, c1[a0.x] moves the whole matrix to c2, c3 and c4. The last table names integers,
    // so the floats c8 and c9 have to form an array from their definitions, with c9 read at index
    // 1.
    Check({
        // From (-1.25, 1.5, 0.5, -0.625), a0 is (-1, 2, 1, -1).
        {"vs_2_0; ctab c1 4;" + head + "mova a0, c1; mov oT0, c2[a0.y]", {-0.5f, 0.25f, 0.5f, 2}},
        {"vs_2_0; ctab c1 4;" + head + "mova a0, c1; sub r0, c4[a0.x], c1[a0.z]; add oT0, r0, c0",
         {1.375f, 5.5f, 1, 6.125f}},
        {"vs_2_0; ctab c0 5;" + head + "mova a0.y, c3.x; mov r0, c0[a0.y]; mova a0.y, c3.z; add oT0, r0, c0[a0.y]",
         {-0.25f, 3.5f, 3.5f, 3.375f}},
        {"vs_1_1; ctab c1 4;" + head + "mov a0.x, c3.x; m4x3 oT0.xyz, c3, c1[a0.x]; mov oT0.w, c0",
         {2.125f, 30, 9.5f, 2.25f}},
        {"vs_2_0; ctab i8 2; def c8, 1, 1, 1, 1; defi i8, 0, 0, 0, 0; def c9, 5, 6, 7, 8;" + head +
             "mova a0.x, c3.x; add oT0, c8[a0.x], c3",
         {6, 8, 10, 12}},
    });
}

TEST_P(Values, OfTextureLookups)
{
    const string head = "ps_3_0; dcl_texcoord v0; dcl_texcoord1 v1; dcl_2d s0; dcl_cube s1; dcl_volume s2;";
    // texldp divides by w, so (0.3, 0.6) is looked up at (0.15, 0.3). texkill tests x, y and z:
    // the -3 in the w of v1 does no harm, but the swizzle xywz brings it to z and the pixel is
    // dropped.
    Check({
        {head + "texld oC0, v0, s0", {1, 2, 0, 1}},
        {head + "texld oC0, v0.zxyw, s0", {3, 1, 0, 1}},
        {head + "texldp oC0, v0, s0", {0, 1, 0, 1}},
        {head + "texldb oC0, v0, s0", {1, 2, 0, 1}},
        {head + "texld oC0, v0, s1", {4, 0, 0, 1}},
        {head + "texld_sat oC0, v0, s2", {1, 1, 1, 1}},
        {head + "texldd oC0, -v1, s1, c9, c9", {3, 0, 0, 1}},
        {head + "mov r0, v1; texkill r0; mov oC0, c3", {1, 2, 3, 4}},
        {head + "mov r0, v1.xywz; texkill r0; mov oC0, c3", kUndrawn},
    });
}

TEST_P(Values, OfBumpMapsAndTextureMatrices)
{
    // The texel is (1, 2, 0, 1), whose products with the next three coordinates are (0.9, 1.1, -0.2).
    const string head = "ps_1_3; tex t0;";
    // The two pads supply the first two products, and the instruction after them adds the third
    // and uses the vector.
    const string pads = head + "texm3x3pad t1, t0; texm3x3pad t2, t0;";
    // texbeml multiplies the looked up color, alpha included, by 0 * 3 + 0.5, from the blue of the
    // texel and the two luminance numbers. With _bias the texel is (0.5, 1.5, -0.5), so texm3x2tex
    // looks up (0.55, 0.45). The eye of texm3x3vspec comes from the w of coordinates 1 to 3.
    Check({
        {head + "texbem t1, t0; mov r0, t1", {1, 0, 0, 1}},
        {head + "texbeml t1, t0; mov r0, t1", {0.5f, 0, 0, 0.5f}},
        {head + "texm3x2pad t1, t0_bias; texm3x2tex t2, t0_bias; mov r0, t2", {2, 1, 0, 1}},
        {pads + "texm3x3 t3, t0; mov r0, t3", {0.9f, 1.1f, -0.2f, 1}},
        {pads + "texm3x3tex t3, t0; mov r0, t3", {2, 0, 0, 1}},
        // The eye (1, 2, 3) is reflected to (1.18, 0.67, -3.49), and (-3, 2, 0.5) to (2.48, -2.64, -0.38).
        {pads + "texm3x3spec t3, t0, c3; mov r0, t3", {5, 0, 0, 1}},
        {pads + "texm3x3vspec t3, t0; mov r0, t3", {3, 0, 0, 1}},
    });

    ShaderInputs mapped = kInputs;
    // Shader model 1 does not declare the type of a texture, so the caller's map must turn the
    // lookup into one with three coordinates.
    mapped.samplerMap = {{0, TextureType::kVolume}};
    Check({{head + "mov r0, t0", {1, 2, 3, 1}}}, mapped);
}

TEST_P(GLSLValues, OfLookupsThatChooseTheirLevel)
{
    const string head = "ps_3_0; def c8, 0.5, 0, 0, 0; dcl_texcoord v0; dcl_2d s0; dcl_cube s1; dcl_volume s2;";
    // In these results alpha is the level plus one. The w of v0 is 2, so texldl gives 3, which the
    // swizzle wzyx moves to x. The derivative of 0.5 in c8 selects level 1 and gives 2.
    Check({
        {head + "texldl oC0, v0, s0", {0, 0, 0, 3}},
        {head + "texldl oC0, v0, s1.wzyx", {3, 0, 0, 4}},
        {head + "texldd oC0, v0, s0, c8, c8.yxzw", {0, 1, 0, 2}},
        {head + "texldd oC0, v0, s2, c8.yyx, c8.y", {0, 1, 1, 2}},
    });
}

TEST_P(GLSLValues, OfLoopsCallsAndPredicates)
{
    for (const string stage : {"vs", "ps"}) {
        const string end = stage == "ps" ? ";mov oC0, r0;" : ";mov o1, r0;";
        const auto program = [&](const string& inMain, const string& inSubroutines = "") {
            // The table makes c0 to c4 an array for the reads through aL. r0 starts as zero, and
            // the ret keeps the main program from running on into the subroutines.
            return Program(stage, "ctab c0 5; mov r0, c9;" + inMain + end + "ret;" + inSubroutines);
        };
        // The first sum is c4 + c2 + c0. In the nested loops the inner aL adds 4 + 2 + 0 in each
        // of two passes, so x and y are 12, and z is 1 + 1 because the outer aL returns after the
        // inner loop. Both conditional breaks stop after two of three passes, when r0 is twice c3.
        // The calls reach l1 twice, once through l0 and once through b1, but not through the false
        // b0. In the last program the subroutine reads the aL of its caller.
        Check({
            // i0 counts 4, 2, 0, and i1 counts 1, 1.
            {program("loop aL, i0; add r0, r0, c0[aL.x]; endloop"), {0.625f, -0.25f, 2, 4.375f}},
            {program("loop aL, i1; loop aL, i0; add r0.xy, r0, aL; endloop; add r0.z, r0, aL; endloop"),
             {12, 12, 2, 0}},
            {program("rep i0; rep i1; add r0, r0, c3; endrep; endrep"), {6, 12, 18, 24}},
            {program("rep i0; add r0, r0, c3; break_ge r0.y, c3.w; endrep"), {2, 4, 6, 8}},
            {program("rep i0; add r0, r0, c3; if b1.x; break; endif; endrep"), {1, 2, 3, 4}},
            {program("rep i0; add r0, r0, c3; setp_lt p0.x, r0.x, c3.y; breakp !p0.x; endrep"), {2, 4, 6, 8}},
            {program("if b0.x; mov r0, c0; else; if_lt -c3.y, c3.x; mov r0, c3; endif; endif"), {1, 2, 3, 4}},
            {program("setp_gt p0, c0, c1; if p0.x; mov r0, c3; endif"), {1, 2, 3, 4}},
            {program("call l0; callnz l1, b0; callnz l1, b1",
                     "label l0; call l1; ret; label l2; mov r0, c0; ret; label l1; add r0, r0, c3; ret"),
             {2, 4, 6, 8}},
            {program("loop aL, i1; call l0; endloop", "label l0; add r0, r0, c2[aL.x]; ret"), {2, 4, 6, 8}},
        });
    }
    // p0.z is false, as -0.25 is not above 0.5, so o1 keeps c3. The pixel center is at (0.5, 0.5),
    // and vFace is 1. In the third shader r0 is (x, 2y, 3x, 4y), whose derivatives are 1 and 0
    // along x for the first pair, and 0 and 4 along y for the second.
    Check({
        {Program("vs", "setp_gt p0, c0, c1; mov o1, c3; if p0.z; mov o1, c0; endif"), {1, 2, 3, 4}},
        {"ps_3_0; dcl vFace; dcl vPos.xy; mul oC0, vFace, c3; mov oC0.xy, vPos", {0.5f, 0.5f, 3, 4}},
        {"ps_3_0; dcl vPos.xy; mul r0, vPos.xyxy, c3; dsx oC0.xy, r0; dsy oC0.zw, r0", {1, 0, 0, 4}},
    });
}

TEST_P(Values, LeaveOutASubroutineThatNothingCalls)
{
    // Should l0 run, the output would be c0 and not c3.
    Check({{"ps_2_x; mov oC0, c3; ret; label l0; mov oC0, c0; ret", {1, 2, 3, 4}}});
}

} // namespace
} // namespace NuvexaIF::shader
