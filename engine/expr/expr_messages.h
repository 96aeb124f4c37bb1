#pragma once
// Message texts of the expression engine, from the module's string table.

#include <cstdint>

struct MemContext;
struct MemSubPool;

// Message numbers of the compiler.
inline constexpr int32_t RFMSG_OUT_OF_MEMORY = 14001;
inline constexpr int32_t RFMSG_BAD_GROUP_LEVEL = 14003;
inline constexpr int32_t RFMSG_NOT_VALID = 14008;
inline constexpr int32_t RFMSG_PAREN_AFTER_FUNCTION = 14011;
inline constexpr int32_t RFMSG_IF_TYPES = 14012;
inline constexpr int32_t RFMSG_CLOSE_AFTER_FUNCTION = 14013;
inline constexpr int32_t RFMSG_BAD_ARGUMENT = 14014;
inline constexpr int32_t RFMSG_STACK = 14015;
inline constexpr int32_t RFMSG_MISSING_OPERAND = 14017;
inline constexpr int32_t RFMSG_MISSING_PAREN = 14018;
inline constexpr int32_t RFMSG_OPERAND_UNDERFLOW = 14019;
inline constexpr int32_t RFMSG_OPERATOR_UNDERFLOW = 14020;
inline constexpr int32_t RFMSG_PRECEDENCE = 14021;
inline constexpr int32_t RFMSG_COMMA = 14022;
inline constexpr int32_t RFMSG_EXPECT_BOOLEAN = 14023;
inline constexpr int32_t RFMSG_EXPECT_DATETIME = 14024;
inline constexpr int32_t RFMSG_EXPECT_NUMBER = 14025;
inline constexpr int32_t RFMSG_EXPECT_STRING = 14026;
inline constexpr int32_t RFMSG_EXPECT_TIME = 14027;
inline constexpr int32_t RFMSG_EXPECT_BITMAP = 14029;
inline constexpr int32_t RFMSG_BAD_COLUMN = 14031;
inline constexpr int32_t RFMSG_NESTED_AGGREGATE = 14035;
inline constexpr int32_t RFMSG_PERCENT_CROSSTAB = 14036;
inline constexpr int32_t RFMSG_TYPES_MUST_MATCH = 14109;

// The text of a message with its arguments expanded, in the context: "%d"
// takes an int32_t and shows its low 16 bits signed, "%ld" an int32_t, "%s"
// a const char16_t*; any other "%" sequence is copied.  A number the string
// table lacks gives "Message %d not in resource file.".  Message 14001 gives
// null and allocates nothing.
char16_t* rfMessageText(MemContext* context, MemSubPool* subPool, int32_t number, ...);
