/*
 * Checks how the wrappers pass on their arguments, with entry points of the test's own in place of
 * the library's. Record and Loaded have the entry point's signature and leave what they were given
 * in gLastCall. Each call overwrites it, so it is compared before the next one.
 */
#include <gtest/gtest.h>
#include <nuvexaif/NuvexaIF.h>

#include <utility>
#include <vector>

namespace {

using Call = std::vector<int64_t>;
Call gLastCall;

// A template, because a function pointer such as Callback does not turn into a void pointer by
// itself.
template <class Pointer>
int64_t Word(Pointer inPointer)
{
    return reinterpret_cast<int64_t>(inPointer);
}

int64_t Record(int32_t inSelector, void* a1, void* a2, void* a3, void* a4, void* a5)
{
    gLastCall = {inSelector, Word(a1), Word(a2), Word(a3), Word(a4), Word(a5)};
    return 0;
}

void Callback(_NXResult*, NXStatusEnum) {}

// The wrappers reach the entry point through the handle only while none is loaded, and another test may have loaded
// the library into this process.
class Wrappers : public testing::Test {
protected:
    void SetUp() override { mLoaded = std::exchange(gNuvexaFunction, nullptr); }
    // Puts the loaded entry point back, so that later tests in this process can go on using the
    // library.
    void TearDown() override { gNuvexaFunction = mLoaded; }

private:
    NuvexaFunction mLoaded = nullptr;
};

TEST_F(Wrappers, CallThroughTheHandleAndPutEachArgumentInItsPlace)
{
    const BindingHeader object{Record, nullptr};
    _NXGUID id;
    _NXGetFrameOptions options;
    NXTransitionRequest request;
    int refcon;
    const int64_t handle = Word(&object), callback = Word(Callback);

    NXGetXMP(&object, Callback, &refcon, &id);
    // The identifier is the wrapper's last parameter but travels right after the handle. A place
    // that is not used carries 0.
    EXPECT_EQ(gLastCall, (Call{32, handle, Word(&id), 0, callback, Word(&refcon)}));
    NXGetClipFrameData(&object, &options, Callback, &refcon, &id);
    EXPECT_EQ(gLastCall, (Call{33, handle, Word(&options), Word(&id), callback, Word(&refcon)}));
    NXRarivuroTransitions(&object, &request, Callback, &refcon, &id);
    EXPECT_EQ(gLastCall, (Call{82, handle, Word(&id), Word(&request), callback, Word(&refcon)}));
    NXSetVolume(&object, -5);
    // The number itself travels in a pointer's place, and its sign must survive that.
    EXPECT_EQ(gLastCall, (Call{43, handle, -5, 0, 0, 0}));
}

int64_t Loaded(int32_t inSelector, void*, void*, void*, void*, void*)
{
    // Leaves two words where Record leaves six, so the two cannot be taken for each other.
    gLastCall = {inSelector, -1};
    return 0;
}

// The handle may be one that was given up, whose record is no longer there to be read.
TEST_F(Wrappers, PreferTheLoadedEntryPointToTheHandles)
{
    const BindingHeader object{Record, nullptr};
    gNuvexaFunction = Loaded;
    NXPause(&object);
    EXPECT_EQ(gLastCall, (Call{kNXPause, -1}));
    gNuvexaFunction = nullptr;
    NXPause(&object);
    EXPECT_EQ(gLastCall, (Call{kNXPause, Word(&object), 0, 0, 0, 0}));
}

TEST_F(Wrappers, CompareTimesByValue)
{
    // Member by member, 2/4 and 1/2 would differ, and 1/3 would come after 1/2, since the
    // numerators are equal and 3 is more than 2.
    EXPECT_EQ((Time64{2, 4}), (Time64{1, 2}));
    EXPECT_LT((Time64{1, 3}), (Time64{1, 2}));
    EXPECT_LT((Time64{-1, 2}), Time64{});
    EXPECT_LE((Time64{2, 4}), (Time64{1, 2}));
    EXPECT_FALSE((Time64{1, 3}) >= (Time64{1, 2}));
}

} // namespace
