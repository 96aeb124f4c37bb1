#pragma once
// The database work tells the host through the report object's event
// receiver (host_events.h), and shows what the host does not handle in a
// message box unless the report shows none.

#include <cstdint>
#include <string>

#include "engine/base/host_events.h"

struct RFReportRecord;
struct RFTableRecord;

// True when the report has a host that may take events.
bool rfDbHasHost(const RFReportRecord* report);
// The host's answer, RF_EVENT_NOT_WANTED when nothing took the event.
int32_t rfDbSendEvent(RFReportRecord* report, int32_t event, RFDatabaseEventArgs& args);
// The text of message `number` with its "%s" taken by the texts in order.
std::u16string rfDbMessage(
    int32_t number, const char16_t* first = nullptr, const char16_t* second = nullptr);
// The report's message title, else the message `fallback`.
std::u16string rfDbCaption(const RFReportRecord* report, int32_t fallback);
// Shows a warning (task-modal, OK) unless the report shows no message boxes.
void rfDbShowMessage(RFReportRecord* report, const std::u16string& text, int32_t captionFallback);
// An engine message offered to the host first (event 1536 with the code -5,
// the text, the statement, the buffer and the row); when the host does not
// handle it, it is shown.
void rfDbReportMessage(RFReportRecord* report, const std::u16string& text,
    const std::u16string& sql = {}, int32_t buffer = 0, int32_t row = 0);

// The table's error fields hold a copy of `message` and `code` while the
// host is told (it may ask for them); released afterwards.
void rfDbHoldError(RFTableRecord* table, const std::u16string& message, int32_t code);
void rfDbReleaseError(RFTableRecord* table);

// Message numbers.
inline constexpr int32_t RF_MSG_SELECT_ERROR = 14048;
inline constexpr int32_t RF_MSG_COLUMNS_MISMATCH = 14049;
inline constexpr int32_t RF_MSG_CANNOT_CONNECT = 14050;
inline constexpr int32_t RF_MSG_NO_CHANGES = 14055;
inline constexpr int32_t RF_MSG_NO_TRANSACTION = 14081;
inline constexpr int32_t RF_MSG_NO_UPDATE = 14087;
inline constexpr int32_t RF_MSG_ROW_CHANGED = 14088;
inline constexpr int32_t RF_MSG_KEY_NOT_UNIQUE = 14089;
inline constexpr int32_t RF_MSG_TRANSACTION_ERROR = 14094;
inline constexpr int32_t RF_MSG_RESELECT_CHANGED = 14099;
inline constexpr int32_t RF_MSG_NO_UPDATE_METHOD = 14110;
inline constexpr int32_t RF_MSG_NO_DELETE_METHOD = 14111;
inline constexpr int32_t RF_MSG_NO_INSERT_METHOD = 14112;
inline constexpr int32_t RF_MSG_DATABASE_ERROR = 14145;
inline constexpr int32_t RF_MSG_ERROR_TITLE = 14158;
