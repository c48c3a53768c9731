/*
 * Builds a small imitation of sysfs in a temporary folder, collects its components and matches
 * them against one-entry blocklists. Each case gives just the members of that entry, which ListOf
 * wraps into a full list. Malformed lists must throw while they are being built.
 */
#include "libs/compatibility/SCRBlocklist.h"
#include "tests/support/Folders.h"

#include <gtest/gtest.h>

namespace toviksystemcompatibilityreport {
namespace {

SCRBlocklist ListOf(const std::string& inMembers)
{
    return SCRBlocklist("{\"restricted\": [{" + inMembers + "}]}");
}

TEST(Blocklist, MatchesWhatSysfsShowsByTypeNameAndVersion)
{
    const nuvexatest::TemporaryFolder sysfs;
    // PCI class 0x03 is a display device and 0x02 a network device, so a counts as a gpu and b
    // doesn't. The texts end in a newline, as in the real sysfs, which must not reach the
    // comparison.
    for (const auto& [path, text] : std::initializer_list<std::pair<const char*, const char*>>{
             {"bus/pci/devices/a/class", "0x030000\n"},
             {"bus/pci/devices/a/vendor", "0x12ab\n"},
             {"bus/pci/devices/a/device", "0x1111\n"},
             {"bus/pci/devices/a/driver/module/version", "5.10.3-beta\n"},
             {"bus/pci/devices/b/class", "0x020000\n"},
             {"bus/pci/devices/b/vendor", "0x9999\n"},
             {"module/sound/refcnt", "1\n"},
         }) {
        create_directories((sysfs / path).parent_path());
        nuvexatest::WriteFile(sysfs / path, text);
    }
    const std::vector<OSComponent> components = FindOSComponents(sysfs.GetPath());

    // A pattern has to cover the whole name, so "12ab" alone misses "12ab:1111". Versions compare
    // number by number, which puts 5.9 below 5.10, and a maximum of 5.10 still takes in 5.10.3.
    // The module has no version file, so an entry with a version limit doesn't match it.
    const std::pair<const char*, bool> cases[] = {
        {R"("type": "gpu", "match": "12AB:1111")", true},
        {R"("type": "gpu", "match": "12ab")", false},
        {R"("type": "gpu", "match": "9999:*")", false},
        {R"("type": "gpu", "match": "*", "minVersion": "5.9")", true},
        {R"("type": "gpu", "match": "*", "minVersion": "5.10.3", "maxVersion": "5.10")", true},
        {R"("type": "gpu", "match": "*", "minVersion": "5.10.3.1")", false},
        {R"("type": "gpu", "match": "*", "maxVersion": "5.10.2")", false},
        {R"("type": "module", "match": "s?und")", true},
        {R"("type": "module", "match": "sound", "maxVersion": "9")", false},
        {R"("type": "os", "match": "sound")", false},
    };
    for (const auto& [members, matches] : cases)
        EXPECT_EQ(ListOf(members).MatchToOSComponents(components).size(), matches ? 1u : 0u) << members;
}

TEST(Blocklist, RefusesAListThatItWouldMisread)
{
    // The entries lack a match, name an unknown type, or give a version that isn't a number or
    // isn't text.
    for (const char* members :
         {R"("type": "os")", R"("type": "printer", "match": "*")", R"("type": "os", "match": "*", "maxVersion": "new")",
          R"("type": "os", "match": "*", "maxVersion": 5)"})
        EXPECT_ANY_THROW(ListOf(members)) << members;
    EXPECT_ANY_THROW(SCRBlocklist(R"({"restricted": 3})"));
}

} // namespace
} // namespace toviksystemcompatibilityreport
