/*
 * Checks a shared table of context services numbered 1 to 5: the constants its defaults answer,
 * the effect of installing another host in slot 1, and the refusal of numbers outside the range.
 * The table outlives a test while the installed hosts are locals of the test body, so the fixture
 * reads all five slots beforehand and reinstalls them afterwards.
 */
#include <gtest/gtest.h>

#include "runtime/context/context_service.h"

namespace {

class HostOfKind : public HostContextService {
public:
    explicit HostOfKind(int32_t kind) : kind_(kind) { }
    int32_t operation0() override { return kind_; }

private:
    int32_t kind_;
};

// Puts the slots back as they were, whatever the test installed.
class ContextServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int32_t n = 1; n <= 5; ++n)
            saved_[n - 1] = VX_GetContextService(n);
    }
    // Runs even when a fatal assertion has ended the test body early, so a changed slot does not
    // leak into the next test.
    void TearDown() override
    {
        for (int32_t n = 1; n <= 5; ++n)
            VX_SetContextService(n, saved_[n - 1]);
    }
    ContextService* saved_[5] = {};
};

}  // namespace

TEST_F(ContextServiceTest, DefaultsAnswerConstants)
{
    EXPECT_EQ(ctxGetHostKind(), 0);
    auto* host = dynamic_cast<HostContextService*>(VX_GetContextService(1));
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->operation8(), 1);
    auto* s2 = dynamic_cast<ContextService2*>(VX_GetContextService(2));
    ASSERT_NE(s2, nullptr);
    EXPECT_EQ(s2->operation4(), -1);
    EXPECT_EQ(s2->operation8(), 57);
    auto* s3 = dynamic_cast<ContextService3*>(VX_GetContextService(3));
    ASSERT_NE(s3, nullptr);
    EXPECT_EQ(s3->operation3(u"x"), 0);
    auto* s5 = dynamic_cast<ContextService5*>(VX_GetContextService(5));
    ASSERT_NE(s5, nullptr);
    EXPECT_EQ(s5->operation3("x", 1), 1001);
    EXPECT_EQ(s5->operation7(1, "a", "b", "c", "d", 2, 3), 1001);
    EXPECT_EQ(s5->operation8(2, 3), 0);
}

TEST_F(ContextServiceTest, InstalledHostTakesEffectAtOnce)
{
    HostOfKind host(3);
    ContextService* previous = VX_SetContextService(1, &host);
    // Installing returns the service that was there before, which lets a caller put it back later.
    EXPECT_EQ(previous, saved_[0]);
    EXPECT_EQ(ctxGetHostKind(), 3);
    EXPECT_EQ(VX_GetContextService(1), &host);

    // Null removes the host and brings back the default's answer of 0, instead of leaving the slot
    // empty.
    EXPECT_EQ(VX_SetContextService(1, nullptr), &host);
    EXPECT_EQ(ctxGetHostKind(), 0);
}

TEST_F(ContextServiceTest, NumbersOutsideOneToFiveChangeNothing)
{
    HostOfKind host(2);
    for (int32_t number : {0, 6, -1}) {
        EXPECT_EQ(VX_SetContextService(number, &host), nullptr);
        EXPECT_EQ(VX_GetContextService(number), nullptr);
    }
    EXPECT_EQ(ctxGetHostKind(), 0);
}
