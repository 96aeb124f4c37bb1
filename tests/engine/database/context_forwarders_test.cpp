// SQL texts handed to the host's context services in the driver's character
// set.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/database/context_forwarders.h"
#include "runtime/context/context_service.h"

namespace {

// Keeps what each operation received, a null text as "(null)".
class RecordingService5 : public ContextService5 {
public:
    std::vector<std::string> texts;
    std::vector<int32_t> values;
    int32_t called = -1;

    int32_t operation3(const char* text, int32_t value) override
    {
        return record(3, {text}, {value});
    }
    int32_t operation4(
        const char* a, const char* b, const char* c, const char* d, int32_t value) override
    {
        return record(4, {a, b, c, d}, {value});
    }
    int32_t operation5(int32_t value, const char* a, const char* b, const char* c, const char* d,
        int32_t v1, int32_t v2, int32_t v3) override
    {
        return record(5, {a, b, c, d}, {value, v1, v2, v3});
    }
    int32_t operation6(int32_t value, const char* a, const char* b, const char* c, const char* d,
        const char* e, int32_t v1, int32_t v2) override
    {
        return record(6, {a, b, c, d, e}, {value, v1, v2});
    }
    int32_t operation7(int32_t value, const char* a, const char* b, const char* c, const char* d,
        int32_t v1, int32_t v2) override
    {
        return record(7, {a, b, c, d}, {value, v1, v2});
    }

private:
    // Copies the texts, since the converted strings are only sure to exist during the call, and
    // replaces what the previous call left. The answer is 40 plus the operation's number, so a
    // test can tell from the returned value alone which operation was reached: 43 is operation3,
    // 47 is operation7.
    int32_t record(int32_t operation, std::vector<const char*> t, std::vector<int32_t> v)
    {
        called = operation;
        texts.clear();
        for (const char* text : t)
            texts.push_back(text ? text : "(null)");
        values = std::move(v);
        return 40 + operation;
    }
};

class RecordingService3 : public ContextService3 {
public:
    std::u16string text;
    int32_t operation3(const char16_t* t) override
    {
        // The assignment needs a text that is not null; the one call with a null second text goes
        // to the default service instead.
        text = t;
        return 7;
    }
};

class ContextForwarders : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Setting a slot answers the service that was in it, which TearDown puts back. The slots
        // are shared by the whole process and would otherwise keep the addresses of fixture
        // members after the fixture is gone.
        saved3_ = VX_SetContextService(3, &service3);
        saved5_ = VX_SetContextService(5, &service5);
    }
    void TearDown() override
    {
        VX_SetContextService(3, saved3_);
        VX_SetContextService(5, saved5_);
    }
    RecordingService3 service3;
    RecordingService5 service5;

private:
    ContextService* saved3_ = nullptr;
    ContextService* saved5_ = nullptr;
};

// "é" in the system code page (1252) and in UTF-8.
const std::string kCodePage = "\xe9";
const std::string kUtf8 = "\xc3\xa9";

}  // namespace

TEST_F(ContextForwarders, TextsReachTheirOperationInTheDriversCharacterSet)
{
    EXPECT_EQ(dbiCtxSendText(u"é", 9), 43);
    EXPECT_EQ(service5.texts, std::vector<std::string>{kCodePage});
    EXPECT_EQ(service5.values, std::vector<int32_t>{9});
    EXPECT_EQ(dbiCtxSendTextUtf8(u"é", 9, 1), 43);
    EXPECT_EQ(service5.texts, std::vector<std::string>{kUtf8});

    // A null text arrives as null, not as an empty string, and the texts around it keep their
    // positions.
    EXPECT_EQ(dbiCtxSendTexts(u"a", nullptr, u"c", u"é", 2), 44);
    EXPECT_EQ(service5.texts, (std::vector<std::string>{"a", "(null)", "c", kCodePage}));

    // The fourth text names the driver; the statement's texts follow its
    // character set.
    struct Case {
        const char16_t* driver;
        // What is expected of the first text in operations 5, 6 and 7, in that order. The three do
        // not agree for every driver: with oci_9u the statement goes out as UTF-8 through
        // operations 5 and 7 but in the code page through operation 6, while ODBCU gives UTF-8 in
        // all three.
        bool utf8Statement, utf8Statement5, utf8Statement4;
    };
    for (const Case& c : {Case{u"oci_9u", true, false, true}, Case{u"ODBCU", true, true, true},
             Case{u"ODBC", false, false, false}, Case{nullptr, false, false, false}}) {
        // Five characters can be read from each of the names: the shortest, ODBC, has four and its
        // terminator.
        SCOPED_TRACE(c.driver ? std::string(c.driver, c.driver + 5) : "null");
        EXPECT_EQ(dbiCtxSendStatement(1, u"é", u"b", u"c", c.driver, 2, 3, 4), 45);
        EXPECT_EQ(service5.texts[0], c.utf8Statement ? kUtf8 : kCodePage);
        // The leading number comes first, then the trailing ones in the order of the call.
        EXPECT_EQ(service5.values, (std::vector<int32_t>{1, 2, 3, 4}));
        EXPECT_EQ(dbiCtxSendStatement5(1, u"é", u"b", u"c", c.driver, u"e", 2, 3), 46);
        EXPECT_EQ(service5.texts[0], c.utf8Statement5 ? kUtf8 : kCodePage);
        EXPECT_EQ(service5.texts[4], "e");
        EXPECT_EQ(dbiCtxSendStatement4(1, u"é", u"b", u"c", c.driver, 2, 3), 47);
        EXPECT_EQ(service5.texts[0], c.utf8Statement4 ? kUtf8 : kCodePage);
        EXPECT_EQ(service5.values, (std::vector<int32_t>{1, 2, 3}));
    }

    // The two texts are joined with one space and stay UTF-16; the 7 is the answer of the service
    // in slot 3, passed through.
    EXPECT_EQ(dbiCtxConvertText(u"SELECT", u"é"), 7);
    EXPECT_EQ(service3.text, u"SELECT é");
}

// Whatever a test puts into the slots, TearDown restores the services saved before SetUp, so they
// can be changed freely here.
TEST_F(ContextForwarders, EmptySlotsAnswerZeroAndDefaultsTheirConstants)
{
    VX_SetContextService(5, nullptr);
    VX_SetContextService(3, nullptr);
    EXPECT_EQ(dbiCtxSendText(u"x", 1), 0);
    EXPECT_EQ(dbiCtxSendStatement4(1, u"a", u"b", u"c", u"d", 2, 3), 0);
    EXPECT_EQ(dbiCtxConvertText(u"a", u"b"), 0);
    // A service of another kind in the slot is not asked.
    VX_SetContextService(5, &service3);
    // The answer is the 0 of an empty slot, neither the 7 of the service that sits there nor the
    // 44 of operation4.
    EXPECT_EQ(dbiCtxSendTexts(u"a", u"b", u"c", u"d", 1), 0);

    ContextService5 defaults5;
    ContextService3 defaults3;
    VX_SetContextService(5, &defaults5);
    VX_SetContextService(3, &defaults3);
    // Nothing overrides operation6 in this object, so 1001 is the base class's own answer, handed
    // back unchanged.
    EXPECT_EQ(dbiCtxSendStatement5(1, u"a", u"b", u"c", u"d", u"e", 2, 3), 1001);
    EXPECT_EQ(dbiCtxConvertText(u"a", nullptr), 0);
}
