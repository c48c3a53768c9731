/*
 * Runs the compatibility check on small lists of restrictions and reads back the stored report. No
 * engine is made first; loading the library is enough. The report lives in the library between
 * calls, so the order of the runs matters.
 */
#include "tests/support/Engine.h"

namespace nuvexatest {
namespace {

std::string GetReport(size_t inLength)
{
    // The filler shows whether the terminator was written.
    std::string report(inLength + 1, '#');
    EXPECT_EQ(NXGetSystemCompatibilityReport(report.data()), 0);
    EXPECT_EQ(report.back(), '\0');
    report.pop_back();
    return report;
}

TEST(CompatibilityReport, NeedsNoInitialisationAndKeepsTheLastCompletedRun)
{
    LoadLibrary();
    const NXHostInfo host = MakeHostInfo();
    const TemporaryFolder folder;
    const auto run = [&](std::string_view inList) {
        WriteFile(folder / "list.json", inList);
        return NXRunSystemCompatibilityReport(&host, (folder / "list.json").u16string().c_str());
    };
    constexpr std::string_view kMatchingList = R"({"restricted": [
        {"type": "processor", "match": "*"},
        {"type": "os", "match": "linux", "minVersion": "2.6", "name": "Kernel", "msg": "Größe \"x\"", "url": "u"},
        {"type": "os", "match": "linux", "maxVersion": "2.4"}]})";
    const std::string expected = R"({"msg":"Größe \"x\"","name":"Kernel","type":"os","url":"u"})";

    ASSERT_EQ(run(kMatchingList), std::ssize(expected));
    EXPECT_EQ(GetReport(expected.size()), expected);

    // A list that does not parse and a null host both return 0 and leave the earlier report,
    // whereas a missing list, below, clears it.
    EXPECT_EQ(run("{ not a list"), 0);
    EXPECT_EQ(NXRunSystemCompatibilityReport(nullptr, u"/"), 0);
    EXPECT_EQ(GetReport(expected.size()), expected);

    EXPECT_EQ(run(R"({"restricted": []})"), 0);
    EXPECT_EQ(GetReport(0), "");

    run(kMatchingList);
    EXPECT_EQ(NXRunSystemCompatibilityReport(&host, (folder / "missing").u16string().c_str()), 0);
    EXPECT_EQ(GetReport(0), "");
}

} // namespace
} // namespace nuvexatest
