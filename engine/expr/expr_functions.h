#pragma once
// The built-in function table, the node kinds of the built-in functions and
// the argument templates of the expression dialog.

#include <cstdint>

// Node kinds of the built-in functions: the kind the table gives a name, and
// the kinds the compiler makes of it by the types of its arguments (named
// after the kind they vary: _STRING, _DATE, _TIME and _DECIMAL by value
// type).  The other node kinds (operators, references, constants, cells) are
// listed with the nodes.
enum RFFunctionKind : int16_t {
    // Aggregates.  Percent and cumulativePercent are built as a division
    // over sums; the compiler rejects cumulativeCount, cumulativeAvg,
    // cumulativeMax, cumulativeMin and previous.
    RFK_PERCENT = 52,
    RFK_SUM = 53,
    RFK_AVG = 54,
    RFK_COUNT = 55,
    RFK_COUNT_STRING = 56,
    RFK_COUNT_DATE = 57,
    RFK_COUNT_TIME = 58,
    RFK_CUMULATIVE_SUM = 59,
    RFK_CUMULATIVE_COUNT = 60,
    RFK_CUMULATIVE_AVG = 61,
    RFK_CUMULATIVE_PERCENT = 62,
    RFK_CUMULATIVE_MAX = 63,
    RFK_CUMULATIVE_MIN = 67,
    RFK_FIRST = 71,
    RFK_FIRST_STRING = 72,
    RFK_FIRST_DATE = 73,
    RFK_FIRST_TIME = 74,
    RFK_LAST = 75,
    RFK_LAST_STRING = 76,
    RFK_LAST_DATE = 77,
    RFK_LAST_TIME = 78,
    RFK_PREVIOUS = 79,
    RFK_MAX = 83,
    RFK_MAX_STRING = 84,
    RFK_MAX_DATE = 85,
    RFK_MAX_TIME = 86,
    RFK_MIN = 87,
    RFK_MIN_STRING = 88,
    RFK_MIN_DATE = 89,
    RFK_MIN_TIME = 90,
    RFK_STDEV = 171,
    RFK_STDEVP = 172,
    RFK_VAR = 173,
    RFK_VARP = 174,
    RFK_LARGE = 209,
    RFK_LARGE_STRING = 210,
    RFK_LARGE_DATE = 211,
    RFK_LARGE_TIME = 212,
    RFK_SMALL = 213,
    RFK_SMALL_STRING = 214,
    RFK_SMALL_DATE = 215,
    RFK_SMALL_TIME = 216,
    RFK_MEDIAN = 217,
    RFK_MODE = 218,
    RFK_SUM_DECIMAL = 300,
    RFK_AVG_DECIMAL = 302,
    RFK_CUMULATIVE_SUM_DECIMAL = 303,
    RFK_VAR_DECIMAL = 306,
    RFK_VARP_DECIMAL = 307,
    RFK_MODE_DECIMAL = 308,
    RFK_MEDIAN_DECIMAL = 309,
    RFK_MAX_DECIMAL = 315,
    RFK_MIN_DECIMAL = 316,
    RFK_LARGE_DECIMAL = 319,
    RFK_LAST_DECIMAL = 320,
    RFK_SMALL_DECIMAL = 321,
    RFK_COUNT_DECIMAL = 325,
    RFK_FIRST_DECIMAL = 326,

    // Strings; the A forms count bytes of the ANSI code page.
    RFK_ASC = 92,
    RFK_CHAR = 93,
    RFK_FILL = 95,
    RFK_LEFT = 96,
    RFK_LEN = 97,
    RFK_LOWER = 98,
    RFK_LEFT_TRIM = 99,
    RFK_MID = 100,
    RFK_POS = 101,
    RFK_REPLACE = 102,
    RFK_RIGHT = 103,
    RFK_RIGHT_TRIM = 104,
    RFK_SPACE = 105,
    RFK_TRIM = 106,
    RFK_UPPER = 107,
    RFK_WORDCAP = 188,
    RFK_LAST_POS = 272,
    RFK_LENA = 277,
    RFK_FILLA = 278,
    RFK_LEFTA = 279,
    RFK_RIGHTA = 280,
    RFK_MIDA = 281,
    RFK_POSA = 282,
    RFK_REPLACEA = 283,
    RFK_CHARA = 297,
    RFK_ASCA = 298,

    // Numbers.
    RFK_CEILING = 108,
    RFK_COS = 109,
    RFK_EXP = 110,
    RFK_FACT = 111,
    RFK_INT = 112,
    RFK_LOG = 113,
    RFK_LOG_TEN = 114,
    RFK_MOD = 115,
    RFK_PI = 116,
    RFK_RAND = 117,
    RFK_ROUND = 118,
    RFK_SIGN = 119,
    RFK_SIN = 120,
    RFK_SQRT = 121,
    RFK_TAN = 122,
    RFK_TRUNCATE = 123,
    RFK_ABS = 138,
    RFK_RGB = 269,
    RFK_ATAN = 273,
    RFK_ASIN = 274,
    RFK_ACOS = 275,
    RFK_ABS_DECIMAL = 310,
    RFK_MOD_DECIMAL = 324,

    // Dates and times.
    RFK_DAY = 124,
    RFK_DAY_NUMBER = 125,
    RFK_DAYS_AFTER = 126,
    RFK_DAY_NAME = 127,
    RFK_MONTH = 128,
    RFK_RELATIVE_DATE = 129,
    RFK_TODAY = 130,
    RFK_YEAR = 131,
    RFK_HOUR = 132,
    RFK_MINUTE = 133,
    RFK_NOW = 134,
    RFK_RELATIVE_TIME = 135,
    RFK_SECOND = 136,
    RFK_SECONDS_AFTER = 137,

    // Conversions: string() of a number and of the other types, the text
    // conversions, and date(), datetime() and time() of a string, of a
    // datetime (DATE_OF, TIME_OF) and of their parts.
    RFK_STRING = 139,
    RFK_STRING_DATE = 140,
    RFK_STRING_TIME = 141,
    RFK_STRING_STRING = 180,
    RFK_STRING_DECIMAL = 332,
    RFK_NUMBER = 142,
    RFK_LONG = 163,
    RFK_REAL = 164,
    RFK_INTEGER = 165,
    RFK_DEC = 284,
    RFK_DATE = 160,
    RFK_DATE_OF = 176,
    RFK_DATE_OF_PARTS = 177,
    RFK_DATETIME = 161,
    RFK_DATETIME_OF_PARTS = 179,
    RFK_TIME = 162,
    RFK_TIME_OF = 178,
    RFK_BITMAP = 166,

    // Conditions and tests; isNull of a string, of a date or time; isDateTime
    // has no name.
    RFK_IF = 143,
    RFK_IF_STRING = 144,
    RFK_IF_PICTURE = 145,
    RFK_IF_DATE = 202,
    RFK_IF_TIME = 203,
    RFK_IF_DECIMAL = 318,
    RFK_CASE_NUMBER = 258,
    RFK_CASE_STRING = 259,
    RFK_CASE_DATE = 260,
    RFK_CASE_TIME = 261,
    RFK_CASE_DECIMAL = 317,
    RFK_MATCH = 146,
    RFK_IS_NUMBER = 149,
    RFK_IS_TIME = 150,
    RFK_IS_NULL = 151,
    RFK_IS_NULL_STRING = 152,
    RFK_IS_NULL_DATE = 153,
    RFK_IS_DATE = 154,
    RFK_IS_DATETIME = 155,
    RFK_IS_SELECTED = 156,
    RFK_IS_ROW_MODIFIED = 245,
    RFK_IS_ROW_NEW = 246,
    RFK_IS_EXPANDED = 338,

    // The report, its rows and pages, and the settings.
    RFK_GETTEXT = 147,
    RFK_GETROW = 148,
    RFK_PROFILE_STRING = 157,
    RFK_PROFILE_INT = 158,
    RFK_PAGE = 168,
    RFK_PAGE_COUNT = 169,
    RFK_DESCRIBE = 181,
    RFK_LOOKUP_DISPLAY = 189,
    RFK_ROW_COUNT = 190,
    RFK_ROW_HEIGHT = 208,
    RFK_PAGE_ACROSS = 243,
    RFK_PAGE_COUNT_ACROSS = 244,
    RFK_CURRENT_ROW = 270,
    RFK_PAGE_ABS = 276,

    // Crosstab functions: n, and the three-argument forms (CROSSTAB3) with
    // n, m and a header text.
    RFK_CROSSTAB_SUM = 191,
    RFK_CROSSTAB_AVG = 192,
    RFK_CROSSTAB_COUNT = 193,
    RFK_CROSSTAB_MIN = 194,
    RFK_CROSSTAB_MAX = 198,
    RFK_CROSSTAB_MAX_DECIMAL = 311,
    RFK_CROSSTAB_MIN_DECIMAL = 312,
    RFK_CROSSTAB_SUM_DECIMAL = 313,
    RFK_CROSSTAB_AVG_DECIMAL = 314,
    RFK_CROSSTAB3_SUM = 228,
    RFK_CROSSTAB3_AVG = 229,
    RFK_CROSSTAB3_COUNT = 230,
    RFK_CROSSTAB3_MIN = 231,
    RFK_CROSSTAB3_MAX = 235,
    RFK_CROSSTAB3_SUM_DECIMAL = 327,
    RFK_CROSSTAB3_AVG_DECIMAL = 328,
    RFK_CROSSTAB3_MIN_DECIMAL = 329,
    RFK_CROSSTAB3_MAX_DECIMAL = 330,
};

// What the arguments of a built-in function are; the compiler reads them by
// this form.
enum class RFArgForm : uint8_t {
    OneString,
    OneNumber,
    StringNumber,
    StringNumberOnly,
    Mid,
    Pos,
    Replace,
    TwoNumbers,
    OneDate,
    DateDate,
    DateNumber,
    TimeNumber,
    TimeTime,
    TimeOrDate,
    None,
    GetRow,
    String,
    If,
    Match,
    IsNull,
    OptionalNumber,
    ProfileString,
    ProfileInt,
    Date,
    DateTime,
    Time,
    LookupDisplay,
    Rgb,
    IsExpanded,
    Crosstab,
    Case,
    Aggregate,     // sum and the other number aggregates
    AnyAggregate,  // count, first, last, max, min
    Ranked,        // large, small
    Percent,
    CumulativePercent,
    Rejected,  // recognised names without an argument form
};

struct RFExprFunction {
    const char16_t* name;  // upper case
    int16_t kind;
    RFArgForm form;
};

struct RFExprTemplate {
    const char16_t* text;  // may hold one "%s" for the scope text
    int16_t kind;
};

// The 134 built-in names, sorted by name.
const RFExprFunction* rfExprFunctions(int32_t* count);
// The built-in function of a name (any case), or null for a name that is
// not built in.
const RFExprFunction* rfExprLookupFunction(const char16_t* name);
// The 123 argument templates, in alphabetical order.
const RFExprTemplate* rfExprTemplates(int32_t* count);
