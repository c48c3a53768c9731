/*
 * Tests the containers under the shader translator: buffers, error lists, output sections, hash
 * tables, string maps and string caches. Each test takes its memory from an allocator that counts
 * requests and knows what is still live, so it has to release everything it is handed, flattened
 * texts and errors included. Expected orders are spelled out where a container promises one.
 */
#include "shadertranslator/profiles/Output.h"
#include "shadertranslator/support/ErrorList.h"
#include "shadertranslator/support/ShaderBuffer.h"
#include "shadertranslator/support/StringCache.h"
#include "shadertranslator/support/StringMap.h"
#include "tests/shadertranslator/CountingAllocator.h"
#include "tests/shadertranslator/Translation.h"

namespace NuvexaIF::shader {
namespace {

using std::string;

class ShaderContainers : public testing::Test {
protected:
    CountingAllocator mCounter;
    Allocator mAllocator = MakeAllocator(mCounter.Malloc, mCounter.Free, &mCounter);
};

TEST_F(ShaderContainers, BuffersFillTheirChunksAndAreSearchedAndJoinedAcrossThem)
{
    ShaderBuffer* const buffers[] = {nullptr, CreateBuffer(256, mAllocator), CreateBuffer(4, mAllocator)};
    ShaderBuffer& first = *buffers[1];
    const int requests = mCounter.GetRequestCount();
    AppendBuffer(first, string(250, 'a'));
    AppendBuffer(first, "0123456789");
    AppendBuffer(first, string(252, 'b'));
    // 250 + 10 + 252 bytes are exactly two chunks of 256, so one request for each must do. The
    // digits straddle the border: 0 to 5 end the first chunk and 6 to 9 start the second.
    EXPECT_EQ(mCounter.GetRequestCount(), requests + 2);

    // Found across the border at 250 + 4 = 254. From 511 only one byte is left, too few for "bb",
    // while an empty text gives 0 even from beyond the end.
    EXPECT_EQ(FindInBuffer(first, 3, "4567"), 254);
    EXPECT_EQ(FindInBuffer(first, 255, "4567"), -1);
    EXPECT_EQ(FindInBuffer(first, 511, "bb"), -1);
    EXPECT_EQ(FindInBuffer(first, 600, ""), 0);

    const string wide(1000, 'c');
    AppendBufferFormat(*buffers[2], "%s%d", wide.c_str(), 7);
    *ReserveInBuffer(*buffers[2], 1) = '!';
    size_t length = 0;
    const char* text = FlattenBuffers(buffers, length);
    EXPECT_EQ(text, string(250, 'a') + "0123456789" + string(252, 'b') + wide + "7!");
    EXPECT_EQ(length, 1514u);
    // Flattening empties the buffers and hands the text to the caller.
    EXPECT_EQ(BufferSize(first), 0u);
    Release(mAllocator, text);
    std::ranges::for_each(buffers, DestroyBuffer);
}

TEST_F(ShaderContainers, ErrorsKeepTheirOrderAndTheirWholeText)
{
    ErrorList* list = CreateErrorList(mAllocator);
    EXPECT_TRUE(FlattenErrors(*list).empty());
    const string wide(300, 'x');
    // This text is added as it is, so the %s stays in it and no argument is read for it.
    AddErrorText(*list, "file", 1, "100%s");
    AddErrorFormat(*list, nullptr, 2, "%s!", wide.c_str());
    const auto errors = FlattenErrors(*list);
    EXPECT_EQ(DescribeErrors(errors), "file:1: 100%s | 2: " + wide + "!");
    // The list has given its errors away, so they are freed apart from it. The one added next
    // belongs to the list again.
    EXPECT_EQ(ErrorCount(*list), 0u);
    FreeErrors(mAllocator, errors);
    AddErrorText(*list, "file", 3, "left for the list to free");
    DestroyErrorList(list);
}

TEST_F(ShaderContainers, OutputSectionsNestTwoDeepAndGiveBackTheIndentation)
{
    TranslatorContext context{.allocator = mAllocator};
    context.errors = CreateErrorList(context.allocator);
    for (ShaderBuffer*& section : context.sections)
        section = CreateBuffer(256, context.allocator);
    const auto take = [&](Section inSection) {
        char* text = FlattenBuffer(*context.sections[static_cast<size_t>(inSection)]);
        const string result = text;
        Release(mAllocator, text);
        return result;
    };

    // A push saves the indentation and starts the new section at 0, and a pop brings the saved one
    // back. So b and c have no tab, d has the 1 set before the second push, and e has the 2 from
    // the start.
    context.indentation = 2;
    WriteLine(context, "a");
    PushOutputSection(context, Section::kDeclarations);
    WriteLine(context, "b");
    context.indentation = 1;
    PushOutputSection(context, Section::kHeader);
    WriteLine(context, "c");
    PopOutputSection(context);
    WriteLine(context, "d");
    PopOutputSection(context);
    WriteLine(context, "e");
    EXPECT_EQ(take(Section::kBody), "\t\ta\r\n\t\te\r\n");
    EXPECT_EQ(take(Section::kDeclarations), "b\r\n\td\r\n");
    EXPECT_EQ(take(Section::kHeader), "c\r\n");
    EXPECT_TRUE(FlattenErrors(*context.errors).empty());

    // A third push would have nowhere to save what it leaves.
    for (int push = 0; push < 3; ++push)
        PushOutputSection(context, Section::kEntry);
    // The first two pops undo the two pushes that succeeded, and the third finds nothing saved.
    for (int pop = 0; pop < 3; ++pop)
        PopOutputSection(context);
    EXPECT_EQ(context.section, Section::kBody);
    const auto errors = FlattenErrors(*context.errors);
    EXPECT_EQ(DescribeErrors(errors),
              "-2: BUG: output sections pushed too deeply | -2: BUG: output section popped without a push");
    FreeErrors(mAllocator, errors);
    std::ranges::for_each(context.sections, DestroyBuffer);
    DestroyErrorList(context.errors);
}

TEST_F(ShaderContainers, AHashTableWithDuplicatesFindsAndVisitsThemAll)
{
    // Each step multiplies by 33 and then xors the character: 5381 * 33 = 177573, and xor 97 gives
    // 177604. A character of 0xFF counts as -1, which flips all the bits.
    EXPECT_EQ(HashString("a"), 177604u);
    EXPECT_EQ(HashString("\xFF"), ~(5381u * 33));

    const std::string_view keys[] = {"a", "b", "a", "c"};
    HashTable* table = CreateHashTable({HashView, MatchViews}, true, mAllocator);
    for (const std::string_view& key : keys)
        EXPECT_EQ(InsertIntoHashTable(*table, &key, &key), InsertResult::kInserted);
    EXPECT_TRUE(RemoveFromHashTable(*table, &keys[1]));
    EXPECT_FALSE(RemoveFromHashTable(*table, &keys[1]));

    std::vector<const void*> found, visited;
    // One iterator serves both walks. Null starts a walk, so the end of the first has to leave it
    // ready for the second.
    const HashItem* iterator = nullptr;
    for (const void* value; FindNextInHashTable(*table, &keys[0], value, iterator);)
        found.push_back(value);
    for (const void* key; IterateHashTable(*table, key, iterator);)
        visited.push_back(key);
    // Duplicates come newest first. Keys match by content, and the addresses tell the two "a"
    // apart.
    EXPECT_THAT(found, testing::ElementsAre(&keys[2], &keys[0]));
    EXPECT_THAT(visited, testing::UnorderedElementsAre(&keys[0], &keys[2], &keys[3]));
    DestroyHashTable(table);
}

// "a0", "fW" and "gv" hash alike, so they share one chain, and each of them that is found moves to its front.
TEST_F(ShaderContainers, AStringMapKeepsItsOwnCopiesInChainsThatReorder)
{
    StringMap* map = CreateStringMap(true, mAllocator);
    const auto chain = [map] {
        std::vector<string> keys;
        const HashItem* iterator = nullptr;
        for (const char* key; IterateStringMap(*map, key, iterator);)
            keys.emplace_back(key);
        return keys;
    };
    for (const string key : {"a0", "fW", "gv"})
        ASSERT_EQ(InsertIntoStringMap(*map, key.c_str(), (key + "!").c_str()), InsertResult::kInserted);
    EXPECT_THAT(chain(), testing::ElementsAre("gv", "fW", "a0"));
    const char* found = nullptr;
    ASSERT_TRUE(FindInStringMap(*map, "fW", found));
    EXPECT_STREQ(found, "fW!");
    EXPECT_THAT(chain(), testing::ElementsAre("fW", "gv", "a0"));
    // The insert is refused, but its search still moves the key to the front. The old value stays,
    // as the lookup of "a0" below shows.
    EXPECT_EQ(InsertIntoStringMap(*map, "a0", "again"), InsertResult::kAlreadyPresent);
    EXPECT_THAT(chain(), testing::ElementsAre("a0", "fW", "gv"));
    EXPECT_TRUE(RemoveFromStringMap(*map, "fW"));
    EXPECT_THAT(chain(), testing::ElementsAre("a0", "gv"));
    // "gv" moves to the front, then "a0", and the missing "fW" moves nothing, which gives the
    // order checked afterwards.
    for (const auto& [key, value] : {std::pair{"gv", "gv!"}, {"a0", "a0!"}, {"fW", nullptr}}) {
        ASSERT_EQ(FindInStringMap(*map, key, found), value != nullptr);
        EXPECT_STREQ(found, value);
    }
    EXPECT_THAT(chain(), testing::ElementsAre("a0", "gv"));

    for (const InsertResult expected : {InsertResult::kInserted, InsertResult::kAlreadyPresent}) {
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(InsertIntoStringMap(*map, std::to_string(i).c_str(), std::to_string(-i).c_str()), expected);
    }
    EXPECT_TRUE(RemoveFromStringMap(*map, "500"));
    for (int i = 0; i < 1000; ++i) {
        // A failed lookup has to set the value to null and not leave it alone.
        const char* value = "stale";
        ASSERT_EQ(FindInStringMap(*map, std::to_string(i).c_str(), value), i != 500);
        ASSERT_STREQ(value, i == 500 ? nullptr : std::to_string(-i).c_str());
    }
    DestroyStringMap(map);
}

TEST_F(ShaderContainers, AStringCacheKeepsOneCopyOfEachText)
{
    StringCache* cache = CreateStringCache(mAllocator);
    // The view ends before the b, so the copy needs a terminator of its own. The same text made
    // from a format must give the same pointer back.
    const char* copy = CacheString(*cache, std::string_view("a12b", 3));
    EXPECT_STREQ(copy, "a12");
    EXPECT_EQ(CacheStringFormat(*cache, "a%d", 12), copy);
    EXPECT_TRUE(FindCachedString(*cache, "a12"));
    EXPECT_FALSE(FindCachedString(*cache, "a1"));
    DestroyStringCache(cache);
}

} // namespace
} // namespace NuvexaIF::shader
