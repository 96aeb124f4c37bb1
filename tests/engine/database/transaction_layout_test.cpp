// The transaction block is the binding between the engine and the drivers
// built from its header: its fields keep the order and widths of the wire
// format, and so do the records that travel through it.

#include <cstddef>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/database/transaction.h"

namespace {

// Place and size of one field in bytes; the name only serves the failure message.
struct Field {
    const char* name;
    size_t offset;
    size_t size;
};

// This has to be a macro: offsetof needs the member's name itself, and #f turns the same name into
// text.
#define FIELD(T, f)                                                                                \
    Field { #f, offsetof(T, f), sizeof(T::f) }

// Each field starts after the one before it ends, in the given order.
void expectInOrder(const std::vector<Field>& fields, size_t total)
{
    // Each field is compared with the one before it, so the loop starts at 1. Padding between
    // fields is allowed, an overlap or a swap is not: errorText covers bytes 0 to 2047, so request
    // may start at 2048 or later.
    for (size_t i = 1; i < fields.size(); ++i)
        EXPECT_GE(fields[i].offset, fields[i - 1].offset + fields[i - 1].size)
            << fields[i - 1].name << " before " << fields[i].name;
    // The record may end in padding, so its size is only an upper bound. The list must not be
    // empty, since back() needs an element.
    EXPECT_LE(fields.back().offset + fields.back().size, total);
}

// Because gaps pass the order check, a field added to the block is checked only once it is entered
// in this list, at its place in the order.
TEST(TransactionBlock, FieldsKeepTheWireOrder)
{
    // offsetof is only sure to work on a standard-layout type, so this has to hold for the checks
    // below to mean anything.
    static_assert(std::is_standard_layout_v<DBITransaction>);
    // A trivially copyable block can be copied as plain bytes, so members with constructors or
    // destructors of their own have no place in it.
    static_assert(std::is_trivially_copyable_v<DBITransaction>);
    using T = DBITransaction;
    const std::vector<Field> fields = {FIELD(T, errorText), FIELD(T, request), FIELD(T, error),
        FIELD(T, ownerLink), FIELD(T, result), FIELD(T, callback), FIELD(T, module), FIELD(T, dbms),
        FIELD(T, userId), FIELD(T, serverName), FIELD(T, dbPass), FIELD(T, statement),
        FIELD(T, database), FIELD(T, logPass), FIELD(T, logId), FIELD(T, lock), FIELD(T, dbParm),
        FIELD(T, argument1), FIELD(T, argument2), FIELD(T, argument3), FIELD(T, argument4),
        FIELD(T, argument5), FIELD(T, argument6), FIELD(T, argument7), FIELD(T, resultList),
        FIELD(T, pairFirst), FIELD(T, pairSecond), FIELD(T, extra1), FIELD(T, extra2),
        FIELD(T, cachedTables), FIELD(T, sqlStatus), FIELD(T, context), FIELD(T, ownedBlock),
        FIELD(T, textList), FIELD(T, noNameMapping), FIELD(T, noCachedTables),
        FIELD(T, statisticsText), FIELD(T, dataSource), FIELD(T, options), FIELD(T, subPool),
        FIELD(T, statementCache), FIELD(T, measuring), FIELD(T, quoteChar), FIELD(T, ownedBlock2),
        FIELD(T, interface)};
    expectInOrder(fields, sizeof(T));
    // The error text comes first, so the address of the block is also the address of that text.
    EXPECT_EQ(offsetof(T, errorText), 0u);
    EXPECT_EQ(sizeof(T::errorText), 2048u);  // 1023 characters and the terminator
    EXPECT_EQ(sizeof(T::dbms), 256u);        // 127 characters and the terminator
    EXPECT_EQ(sizeof(T::cachedTables) / sizeof(T::cachedTables[0]), 3u);
    // The 32-bit numbers stay 32-bit, the bytes bytes.
    for (size_t size : {sizeof(T::request), sizeof(T::error), sizeof(T::argument1),
             sizeof(T::argument6), sizeof(T::sqlStatus), sizeof(T::options)})
        EXPECT_EQ(size, 4u);
    EXPECT_EQ(sizeof(T::noNameMapping), 1u);
    EXPECT_EQ(sizeof(T::noCachedTables), 1u);
    EXPECT_EQ(sizeof(T::measuring), 1u);
    // The quote character is one UTF-16 unit, unlike the one-byte flags around it.
    EXPECT_EQ(sizeof(T::quoteChar), 2u);
    // Driver errors can be negative, such as the -7 in the reselect test, so the sign must not be
    // lost.
    EXPECT_TRUE(std::is_signed_v<decltype(T::error)>);
}

// For these records the order is checked, and a width only where it is named. Pointer sizes differ
// between platforms, so no total size is fixed.
TEST(TransactionBlock, RecordsKeepTheirOrder)
{
    using C = DBIColumnDesc;
    expectInOrder(
        {FIELD(C, name), FIELD(C, secondName), FIELD(C, size), FIELD(C, binaryHex), FIELD(C, type),
            FIELD(C, precision), FIELD(C, scale), FIELD(C, nullable), FIELD(C, driverWord10),
            FIELD(C, driverWord22), FIELD(C, driverWord24), FIELD(C, data), FIELD(C, fetchBuffer),
            FIELD(C, driverWord29), FIELD(C, driverWord30), FIELD(C, hexLength)},
        sizeof(C));
    using B = DBIBindParam;
    expectInOrder(
        {FIELD(B, value), FIELD(B, length), FIELD(B, textLength), FIELD(B, bindType),
            FIELD(B, binaryHex), FIELD(B, name), FIELD(B, capacity), FIELD(B, declaredLength)},
        sizeof(B));
    EXPECT_EQ(sizeof(B::name), 96u);  // bytes 24 to 119 of the record
    using P = DBIProcArg;
    expectInOrder(
        {FIELD(P, value), FIELD(P, indicator), FIELD(P, size), FIELD(P, scale), FIELD(P, type),
            FIELD(P, capacity), FIELD(P, output), FIELD(P, decimalAsText)},
        sizeof(P));
    // These two flags take two bytes each, where the flags of the transaction block take one.
    EXPECT_EQ(sizeof(P::output), 2u);
    EXPECT_EQ(sizeof(P::decimalAsText), 2u);
    using N = DBIConnection;
    // The connection record is checked the same way: the report, its block, then the second field.
    expectInOrder({FIELD(N, report), FIELD(N, block), FIELD(N, second)}, sizeof(N));
}

}  // namespace
