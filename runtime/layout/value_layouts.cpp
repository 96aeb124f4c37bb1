/*
 * Describes single values as records of one field at offset 0, so that the same walk that writes,
 * reads and swaps larger records also serves a lone number, decimal or date-time.
 */
#include "runtime/layout/value_layouts.h"

namespace {

constexpr StoredField kDecimalFields[] = {{0, 16, StoredKind::Decimal, 1, 0, 16, nullptr}};
// Stored and native widths differ here, 11 bytes against 12, so neither size may stand in for the
// other.
constexpr StoredField kDateTimeFields[] = {{0, 11, StoredKind::DateTime, 1, 0, 12, nullptr}};
constexpr StoredField kShortFields[] = {{0, 2, StoredKind::Int, 1, 0, 2, nullptr}};
constexpr StoredField kLongFields[] = {{0, 4, StoredKind::Int, 1, 0, 4, nullptr}};
constexpr StoredField kLongLongFields[] = {{0, 8, StoredKind::Int, 1, 0, 8, nullptr}};
constexpr StoredField kDoubleFields[] = {{0, 8, StoredKind::Double, 1, 0, 8, nullptr}};

}  // namespace

const StoredLayout kStoredDecimal = {"decimal", 16, 16, kDecimalFields, 1};
const StoredLayout kStoredDateTime = {"date-time", 11, 12, kDateTimeFields, 1};
const StoredLayout kStoredShort = {"short", 2, 2, kShortFields, 1};
const StoredLayout kStoredLong = {"long", 4, 4, kLongFields, 1};
const StoredLayout kStoredLongLong = {"long long", 8, 8, kLongLongFields, 1};
const StoredLayout kStoredDouble = {"double", 8, 8, kDoubleFields, 1};
