/*
 * Checks the decimal type from its bytes in memory through arithmetic, rounding and comparison to
 * its conversions to and from text, integers, floating point, packed BCD and an older layout. Most
 * tests walk a table: dec builds the operands from strings, the function runs, and text renders
 * the result, so the expected strings fix the number of decimals as well as the value. Errors show
 * in two ways: a result that cannot be held is zero with a flag, while a null pointer or malformed
 * input gives a null return.
 */
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "runtime/values/decimal.h"
#include "tests/runtime/values/decimal_test_util.h"

namespace {

using BinaryOp = ShDecimal* (*)(ShDecimal*, const ShDecimal*, const ShDecimal*);

// Runs one operation into a result filled with 0xAB, so a field that the operation leaves unset
// spoils the later checks. The operation must also hand back its output pointer.
ShDecimal apply(BinaryOp op, const std::string& a, const std::string& b)
{
    const ShDecimal x = dec(a), y = dec(b);
    ShDecimal r;
    std::memset(&r, 0xAB, sizeof r);
    EXPECT_EQ(op(&r, &x, &y), &r);
    return r;
}

// Looks at the magnitude words alone; sign, flags and scale are left to the caller.
bool isZero(const ShDecimal& d)
{
    for (uint16_t w : d.magnitude)
        if (w)
            return false;
    return true;
}

}  // namespace

TEST(Decimal, StoredLayoutIsMagnitudeWordsFlagsScale)
{
    const ShDecimal d = dec("-1.5");
    // -1.5 is the integer 15 with scale 1: fourteen magnitude bytes with the lowest first, then
    // the flags, then the scale. Comparing all 16 bytes means that moving or widening a field
    // fails here.
    const uint8_t expected[16] = {15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, SHDEC_NEGATIVE, 1};
    EXPECT_EQ(std::memcmp(&d, expected, 16), 0);
    EXPECT_EQ(text(*shDecMaxValue()), std::string(30, '9'));
}

TEST(Decimal, ArithmeticGivesThirtyDigitResults)
{
    // Sums drop trailing zeros, so 1.50 + 1.50 is 3 and not 3.00. A remainder takes the sign of
    // the dividend: -7 mod 3 is -1 and 7.5 mod -2 is 1.5. Zero to the power 0 is 1, and to the
    // power -1 it is 0 without a flag. The root of ten matches the true value for sixteen digits,
    // so a fractional exponent does not give thirty digits of precision.
    const struct {
        BinaryOp op;
        const char* a;
        const char* b;
        const char* result;
    } cases[] = {
        {shAddDec, "1.50", "1.50", "3"},
        {shAddDec, "0.1", "-0.1", "0"},
        {shAddDec, "-5", "3.25", "-1.75"},
        {shSubDec, "1", "0.001", "0.999"},
        {shSubDec, "-2", "-2", "0"},
        {shMultDec, "1.1", "1.1", "1.21"},
        {shMultDec, "-2.5", "4", "-10"},
        {shMultDec, "123456789012345", "1234567890.12345", "152415787532386691205623.99025"},
        // 31 significant digits: rounded half up to 30
        {shMultDec, "1111111111111111", "111111111111111.1", "123456790123456765432098765432"},
        {shMultDec, "12345678901234567890123456789.45", "1", "12345678901234567890123456789.5"},
        {shDivDec, "1", "3", "0.333333333333333333333333333333"},
        {shDivDec, "2", "3", "0.666666666666666666666666666667"},
        {shDivDec, "-1", "8", "-0.125"},
        {shDivDec, "10", "4", "2.5"},
        {shDivDec, "1", "7000000000000", "0.000000000000142857142857142857"},
        {shDivDec, "123456789012345678901234567890", "0.5", "246913578024691357802469135780"},
        {shDivDec, "1", "123456789.123456789", "0.000000008100000065610000605151"},
        {shModDec, "7", "3", "1"},
        {shModDec, "-7", "3", "-1"},
        {shModDec, "7.5", "-2", "1.5"},
        {shModDec, "100000000000000000000000000000", "0.03", "0.01"},
        {shMaxDec, "1", "2", "2"},
        {shMinDec, "1", "2", "1"},
        {shExpDec, "-2", "3", "-8"},
        {shExpDec, "2", "-2", "0.25"},
        {shExpDec, "1.1", "2", "1.21"},
        {shExpDec, "0", "0", "1"},
        {shExpDec, "0", "-1", "0"},
        {shExpDec, "10", "0.5", "3.16227766016837952"},
    };
    for (const auto& c : cases) {
        const ShDecimal r = apply(c.op, c.a, c.b);
        EXPECT_EQ(text(r), c.result) << c.a << " op " << c.b;
        EXPECT_EQ(r.flags & ~SHDEC_NEGATIVE, 0) << c.a << " op " << c.b;
    }
}

TEST(Decimal, FailuresGiveZeroWithAFlag)
{
    const std::string big20 = "12345678901234567890";
    // Zero over zero is told apart from a nonzero value over zero. A result that needs more than
    // thirty integer digits is marked null, as with 10^29 / 0.01 = 10^31. One that rounds to
    // nothing at thirty decimals is an underflow, as with 0.1^31 = 10^-31.
    const struct {
        BinaryOp op;
        std::string a;
        std::string b;
        uint8_t flag;
    } cases[] = {
        {shDivDec, "0", "0", SHDEC_INDETERMINATE},
        {shDivDec, "5", "0", SHDEC_DIVBYZERO},
        {shModDec, "5", "0", SHDEC_DIVBYZERO},
        {shModDec, "0", "0", SHDEC_INDETERMINATE},
        {shDivDec, "100000000000000000000000000000", "0.01", SHDEC_NULL},
        {shMultDec, big20, big20, SHDEC_NULL},
        {shAddDec, std::string(30, '9'), "1", SHDEC_NULL},
        {shAddDec, std::string(30, '9'), "0.5", SHDEC_NULL},  // rounds up to 10^30
        {shMultDec, "0.000000000000001", "0.0000000000000001", SHDEC_UNDERFLOW},
        {shExpDec, "-2", "0.5", SHDEC_INDETERMINATE},
        {shExpDec, "10", "30", SHDEC_NULL},
        {shExpDec, "0.1", "31", SHDEC_UNDERFLOW},
    };
    for (const auto& c : cases) {
        const ShDecimal r = apply(c.op, c.a, c.b);
        EXPECT_TRUE(isZero(r)) << c.a << " op " << c.b;
        // The flags are compared whole, so a stray sign bit on the zero would fail too.
        EXPECT_EQ(r.flags, c.flag) << c.a << " op " << c.b;
    }
}

TEST(Decimal, NullPointersWriteNothing)
{
    ShDecimal a = dec("1");
    EXPECT_EQ(shAddDec(nullptr, &a, &a), nullptr);
    // a is the output here and must still read 1 at the end, so the missing input has to be
    // noticed before anything is written.
    EXPECT_EQ(shAddDec(&a, nullptr, &a), nullptr);
    EXPECT_EQ(shRoundDec(&a, nullptr, 2), nullptr);
    // A null operand answers 0, the same as equality, so the result alone does not tell the two
    // apart.
    EXPECT_EQ(shCompareDec(nullptr, &a), 0);
    EXPECT_EQ(shDecToAscii(nullptr, &a), nullptr);
    EXPECT_EQ(text(a), "1");
}

TEST(Decimal, AnOutputMayBeAnInput)
{
    ShDecimal a = dec("2.5");
    // One variable is both inputs and the output, so writing part of the result before the
    // operands are fully read would spoil the product.
    shMultDec(&a, &a, &a);
    EXPECT_EQ(text(a), "6.25");
    shRoundDec(&a, &a, 1);
    EXPECT_EQ(text(a), "6.3");
}

TEST(Decimal, RoundAndTruncate)
{
    // n is the number of decimals to keep, and a negative n works left of the point: with -2, 1250
    // rounds to 1300 and truncates to 1200. Ties go away from zero, so -2.5 gives -3. Missing
    // decimals are padded with zeros; 29 of them fill the thirty digits of 1.5 exactly, while a
    // request for 40 leaves it unchanged. A value that becomes zero loses its sign, as -0.004
    // does.
    const struct {
        const char* a;
        int16_t n;
        const char* rounded;
        const char* truncated;
    } cases[] = {
        {"1.5", 3, "1.500", "1.500"},
        {"2.5", 0, "3", "2"},
        {"-2.5", 0, "-3", "-2"},
        {"-2.9", 0, "-3", "-2"},
        {"1.2345", 2, "1.23", "1.23"},
        {"1.235", 2, "1.24", "1.23"},
        {"-0.004", 2, "0.00", "0.00"},
        {"0", 2, "0.00", "0.00"},
        {"9.99", 1, "10.0", "9.9"},
        {"1234.5", -2, "1200", "1200"},
        {"1250", -2, "1300", "1200"},
        {"1.5", 40, "1.5", "1.5"},
        {"1.5", 29, "1.50000000000000000000000000000", "1.50000000000000000000000000000"},
    };
    for (const auto& c : cases) {
        const ShDecimal a = dec(c.a);
        ShDecimal r{};
        shRoundDec(&r, &a, c.n);
        EXPECT_EQ(text(r), c.rounded) << c.a << " to " << c.n;
        shTruncDec(&r, &a, c.n);
        EXPECT_EQ(text(r), c.truncated) << c.a << " to " << c.n;
    }
    // Rounding in place keeps the null mark.
    ShDecimal marked = dec("1.25");
    shSetDecNull(&marked, TRUE);
    // The null mark is only a flag. The digits stay beneath it and are still rounded, 1.25 to 1.3.
    shRoundDec(&marked, &marked, 1);
    EXPECT_EQ(marked.flags, SHDEC_NULL);
    EXPECT_EQ(text(marked), "1.3");
}

TEST(Decimal, CompareIgnoresScaleAndTheSignOfZero)
{
    ShDecimal negativeZero = dec("0");
    // Set directly, because shSetDecNegative does not mark a zero.
    negativeZero.flags = SHDEC_NEGATIVE;
    const struct {
        ShDecimal a;
        ShDecimal b;
        int16_t result;
    } cases[] = {
        {dec("1.0"), dec("1"), 0},
        {negativeZero, dec("0"), 0},
        {dec("-1"), dec("-2"), 1},
        {dec("0.5"), dec("0.45"), 1},
        {dec("-3"), dec("2"), -1},
        {dec("10"), dec("9.99"), 1},
        {dec("0"), dec("-0.1"), 1},
        {dec("123.456"), dec("123.4561"), -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shCompareDec(&c.a, &c.b), c.result) << text(c.a) << " vs " << text(c.b);
        // Swapping the operands must negate the answer, and leave 0 for equal values.
        EXPECT_EQ(shCompareDec(&c.b, &c.a), -c.result) << text(c.b) << " vs " << text(c.a);
    }
    // Equal values: max answers the second, min the first.
    const ShDecimal a = dec("1.0"), b = dec("1.00");
    // The two scales differ, so the text tells which of the equal values was copied.
    ShDecimal r{};
    shMaxDec(&r, &a, &b);
    EXPECT_EQ(text(r), "1.00");
    shMinDec(&r, &a, &b);
    EXPECT_EQ(text(r), "1.0");
}

TEST(Decimal, SignSettersLeaveZeroAlone)
{
    ShDecimal zero = dec("0"), one = dec("1");
    // For zero the call answers 0 and leaves the flags clear; for 1 it answers TRUE and the value
    // becomes -1.
    EXPECT_EQ(shSetDecNegative(&zero, TRUE), 0);
    EXPECT_EQ(zero.flags, 0);
    EXPECT_EQ(shSetDecNegative(&one, TRUE), TRUE);
    EXPECT_EQ(text(one), "-1");
    ShDecimal r{};
    shAbsDec(&r, &one);
    EXPECT_EQ(text(r), "1");
    shNegateDec(&r, &r);
    EXPECT_EQ(text(r), "-1");
    // Scale 31 is refused and the old scale of 0 stays.
    shSetDecFractions(&r, 31);
    EXPECT_EQ(r.scale, 0);
    // Setting the scale moves the point and leaves the digits alone, so -1 becomes -0.01 and not
    // -1.00.
    shSetDecFractions(&r, 2);
    EXPECT_EQ(text(r), "-0.01");
}

TEST(Decimal, TextInput)
{
    // Blanks may surround the number or follow its sign, and commas are skipped, but a blank
    // between digits is an error. 1e+ reads as 1 while 1e is refused. The exponent is applied
    // before the size is judged: 31 digits with e-1 fit, and a tiny fraction with e32 comes to 1.
    // Decimals that do not fit are rounded half up, so 5e-31 becomes 10^-30.
    const struct {
        const char* in;
        const char* out;  // null: not a number
        uint8_t flags;
    } cases[] = {
        {"  -1,234.50  ", "-1234.50", SHDEC_NEGATIVE},
        {"1e3", "1000", 0},
        {"1.5E-2", "0.015", 0},
        {"1e+", "1", 0},
        {"+ 7", "7", 0},
        {"0.00", "0.00", 0},
        {"-0.00", "0.00", 0},
        {".5", "0.5", 0},
        {"5.", "5", 0},
        {"000", "0", 0},
        {"1.500000000000000000000000000000000", "1.50000000000000000000000000000", 0},
        {"0.9999999999999999999999999999999", "1.00000000000000000000000000000", 0},
        {"1234567890123456789012345678901e-1", "123456789012345678901234567890", 0},
        {"1.5e-30", "0.000000000000000000000000000002", 0},
        {"5e-31", "0.000000000000000000000000000001", 0},
        {"1e99999999999999999999", "0", SHDEC_NULL},
        {"1e-99999999999999999999", "0", SHDEC_UNDERFLOW},
        {"1234567890123456789012345678901", "0", SHDEC_NULL},
        {"999999999999999999999999999999.9", "0", SHDEC_NULL},
        {"0.0000000000000000000000000000000000001", "0", SHDEC_UNDERFLOW},
        {"0.00000000000000000000000000000001e32", "1", 0},
        {"0.0000000000000000000000000001234567e20", "0.00000001234567", 0},
        {"-0.000000000000000000000000000000000000000000009e45", "-9", SHDEC_NEGATIVE},
        {"0.0000000000000000000000000000005", "0.000000000000000000000000000001", 0},
        {"1 234", nullptr, 0},
        {"e5", nullptr, 0},
        {".", nullptr, 0},
        {"1.2.3", nullptr, 0},
        {"1e", nullptr, 0},
        {"12a", nullptr, 0},
        {"", nullptr, 0},
        {"  - ", nullptr, 0},
        {",", nullptr, 0},
        {"1e5.0", nullptr, 0},
    };
    for (const auto& c : cases) {
        ShDecimal d;
        std::memset(&d, 0x55, sizeof d);
        const ShDecimal* r = shAsciiToDec(&d, wide(c.in).c_str());
        if (!c.out) {
            EXPECT_EQ(r, nullptr) << '"' << c.in << '"';
            // The output was filled with 0x55, so this shows that refused text still clears it to
            // a plain zero.
            EXPECT_TRUE(isZero(d) && d.flags == 0 && d.scale == 0) << c.in;
            continue;
        }
        // Overflow and underflow are not refusals: the call returns its output as usual, holding
        // zero and a flag.
        ASSERT_EQ(r, &d) << '"' << c.in << '"';
        EXPECT_EQ(text(d), c.out) << c.in;
        EXPECT_EQ(d.flags, c.flags) << c.in;
    }
    ShDecimal d{};
    // The last argument is the number of decimals, so 2.345 rounds to 2.35.
    EXPECT_EQ(text(*shAsciiToDecRnd(&d, u"2.345", 2)), "2.35");
    EXPECT_EQ(shAsciiToDecRnd(&d, u"x", 2), nullptr);
}

TEST(Decimal, TextOutput)
{
    ShDecimal zero{};
    // A zero shows its scale too, here as three decimals.
    zero.scale = 3;
    EXPECT_EQ(text(zero), "0.000");
    EXPECT_EQ(text(dec("-0.05")), "-0.05");
    // The longest text: 34 digits and 31 fraction digits from raw bytes.
    ShDecimal raw;
    // Fourteen bytes of 0xFF make 2^112 - 1, a number of 34 digits and so larger than the thirty
    // nines of shDecMaxValue.
    std::memset(&raw, 0xFF, 14);
    raw.flags = SHDEC_NEGATIVE;
    raw.scale = 31;
    EXPECT_EQ(text(raw), "-519.2296858534827628530496329220095");
    // The sign, three integer digits, the point and 31 decimals come to 36 characters; the
    // constant counts one more for the terminator.
    EXPECT_EQ(text(raw).size(), SHDEC_TEXT_SIZE - 1u);
}

TEST(Decimal, IntegerConversions)
{
    // The 7 is there to be overwritten. Rounding comes before the range check, so 32767.5 becomes
    // 32768, does not fit, and gives 0 and not the nearest limit.
    int16_t i16 = 7;
    shDecToInt(&i16, &(const ShDecimal&)dec("32767.5"));
    EXPECT_EQ(i16, 0);
    const ShDecimal minShort = dec("-32768"), maxShortPlus = dec("32768");
    EXPECT_EQ(*shDecToInt(&i16, &minShort), -32768);
    EXPECT_EQ(*shDecToInt(&i16, &maxShortPlus), 0);
    uint16_t u16 = 7;
    // The 32768 that was too large for the signed type fits here, while -1 below gives 0 and does
    // not wrap to 65535.
    EXPECT_EQ(*shDecToUint(&u16, &maxShortPlus), 32768);
    const ShDecimal minusOne = dec("-1");
    EXPECT_EQ(*shDecToUint(&u16, &minusOne), 0);
    int32_t i32 = 0;
    // The fraction rounds down, so the value lands on the upper limit and fits.
    const ShDecimal nearMax = dec("2147483647.4");
    EXPECT_EQ(*shDecToLong(&i32, &nearMax), 2147483647);
    uint32_t u32 = 0;
    const ShDecimal maxUlong = dec("4294967295"), overUlong = dec("4294967296");
    EXPECT_EQ(*shDecToUlong(&u32, &maxUlong), 4294967295u);
    EXPECT_EQ(*shDecToUlong(&u32, &overUlong), 0u);
    int64_t i64 = 0;
    // The signed range reaches one further below zero, so -2^63 fits and +2^63 does not.
    const ShDecimal minLong = dec("-9223372036854775808"), overLong = dec("9223372036854775808");
    EXPECT_EQ(*shDecToLonglong(&i64, &minLong), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(*shDecToLonglong(&i64, &overLong), 0);
    uint8_t u8 = 1;
    const ShDecimal b256 = dec("256"), b255 = dec("255");
    EXPECT_EQ(*shDecToByte(&u8, &b256), 0);
    EXPECT_EQ(*shDecToByte(&u8, &b255), 255);

    // The checked form tells an out-of-range value from zero.
    EXPECT_FALSE(decToInt64Checked(overLong, i64));
    // The tie goes away from zero, from -2.5 to -3, as it does in shRoundDec.
    EXPECT_TRUE(decToInt64Checked(dec("-2.5"), i64));
    EXPECT_EQ(i64, -3);
    EXPECT_FALSE(decToInt32Checked(dec("2147483648"), i32));
    EXPECT_TRUE(decToInt32Checked(dec("-2147483648"), i32));
    EXPECT_EQ(i32, std::numeric_limits<int32_t>::min());

    ShDecimal d{};
    EXPECT_EQ(text(*shIntToDec(&d, -32768)), "-32768");
    EXPECT_EQ(text(*shUintToDec(&d, 65535)), "65535");
    EXPECT_EQ(text(*shLongToDec(&d, std::numeric_limits<int32_t>::min())), "-2147483648");
    EXPECT_EQ(text(*shUlongToDec(&d, 4294967295u)), "4294967295");
    // The magnitude 2^63 has no positive int64_t, so plain negation of the input would overflow.
    const int64_t minimum = std::numeric_limits<int64_t>::min();
    EXPECT_EQ(text(*shLonglongToDec(&d, &minimum)), "-9223372036854775808");
    EXPECT_EQ(text(*shByteToDec(&d, 200)), "200");
    EXPECT_EQ(shLongToDec(&d, 0)->flags, 0);
}

TEST(Decimal, FloatingPointConversions)
{
    // 0.1 gives 0.1 and not the longer exact value of the double, while the tail of one third
    // shows where the double's precision ends. A value that is too large, NaN or infinite ends as
    // null, and 10^-31 underflows.
    const struct {
        double in;
        const char* out;
        uint8_t flags;
    } cases[] = {
        {0.1, "0.1", 0},
        {-2.5, "-2.5", SHDEC_NEGATIVE},
        {1.0 / 3, "0.333333333333333312", 0},
        {123456789.125, "123456789.125", 0},
        {1e20, "100000000000000000000", 0},
        {1e31, "0", SHDEC_NULL},
        {1e-31, "0", SHDEC_UNDERFLOW},
        {std::numeric_limits<double>::quiet_NaN(), "0", SHDEC_NULL},
        {std::numeric_limits<double>::infinity(), "0", SHDEC_NULL},
    };
    for (const auto& c : cases) {
        ShDecimal d{};
        shDoubleToDec(&d, &c.in);
        EXPECT_EQ(text(d), c.out) << c.in;
        EXPECT_EQ(d.flags, c.flags) << c.in;
    }
    const float f = 0.5f;
    ShDecimal d{};
    EXPECT_EQ(text(*shFloatToDec(&d, &f)), "0.5");
    double x = 0;
    // Compared exactly, so the conversion must arrive at the same double as the literal.
    EXPECT_EQ(*shDecToDouble(&x, &(const ShDecimal&)dec("-1234.5678")), -1234.5678);
    float y = 0;
    EXPECT_EQ(*shDecToFloat(&y, &(const ShDecimal&)dec("0.25")), 0.25f);
}

TEST(Decimal, PackedBcd)
{
    const ShDecimal d = dec("-12.5");
    uint8_t bytes[20] = {};
    int32_t count = 0;
    shDecToBCD(bytes, &count, &d);
    ASSERT_EQ(count, 3);
    // The half-bytes are D for minus, 1, 2, A for the point, and 5. That is an odd count, so a C
    // in front pads them to three whole bytes.
    EXPECT_EQ(bytes[0], 0xCD);
    EXPECT_EQ(bytes[1], 0x12);
    EXPECT_EQ(bytes[2], 0xA5);
    ShDecimal back{};
    ASSERT_EQ(shBCDToDec(bytes, count, &back), &back);
    EXPECT_EQ(text(back), "-12.5");

    shDecToBCD(bytes, &count, &(const ShDecimal&)dec("1.25"));
    // 1, A, 2 and 5 are already an even count and a positive value has no sign code, so there is
    // no padding.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(bytes[0], 0x1A);
    EXPECT_EQ(bytes[1], 0x25);

    // B is refused as a code, and the padding code C is refused once digits have begun.
    const uint8_t badCode[] = {0x1B};
    EXPECT_EQ(shBCDToDec(badCode, 1, &back), nullptr);
    const uint8_t padInside[] = {0x12, 0xC5};
    EXPECT_EQ(shBCDToDec(padInside, 2, &back), nullptr);
    uint8_t tooLong[36];
    // 36 bytes of 0x11 are 72 digits, far more than a decimal holds.
    std::memset(tooLong, 0x11, sizeof tooLong);
    EXPECT_EQ(shBCDToDec(tooLong, 36, &back), nullptr);
    EXPECT_EQ(shBCDToDec(tooLong, -1, &back), nullptr);
}

TEST(Decimal, LegacyLayout)
{
    ShLegacyDecimal old{};
    // The first element is the lowest part of the magnitude, so 5 with scale 2 reads as 0.05.
    old.magnitude[0] = 5;
    old.scale = 2;
    WCHAR buffer[SHDEC_TEXT_SIZE];
    ASSERT_NE(shLegacyDecToAscii(buffer, &old), nullptr);
    EXPECT_EQ(std::u16string(buffer), u"0.05");
    // Scale 29 is refused in this layout, although ShDecimal can hold it.
    old.scale = 29;
    EXPECT_EQ(shLegacyDecToAscii(buffer, &old), nullptr);
    old.scale = 0;
    old.flags = 1;
    // The expected digits are 2^80 - 1, the largest magnitude this layout holds, and a flags value
    // of 1 makes it negative.
    std::memset(old.magnitude, 0xFF, sizeof old.magnitude);
    shLegacyDecToAscii(buffer, &old);
    EXPECT_EQ(std::u16string(buffer), u"-1208925819614629174706175");
    std::memset(old.magnitude, 0, sizeof old.magnitude);
    // flags still holds 1 from the step before, so the text has a sign to leave out.
    old.scale = 1;
    shLegacyDecToAscii(buffer, &old);
    EXPECT_EQ(std::u16string(buffer), u"0.0");  // no sign on zero
}
