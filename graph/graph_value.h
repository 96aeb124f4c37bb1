#pragma once
// The graph's value objects: a text, a number or a date-time, each bound to
// the text part that formats it.  Series names, categories, data values,
// axis labels and the texts read back from the hidden report are values;
// they write themselves into a cell of a report window and read themselves
// from one.

#include <cstdint>

#include "graph/graph_string.h"
#include "graph/text_part.h"
#include "runtime/values/date_time.h"

// Value kinds.
inline constexpr int32_t kBgrValueText = 1;
inline constexpr int32_t kBgrValueNumber = 2;
inline constexpr int32_t kBgrValueDateTime = 3;

class BGRValue : public BGRObject {
public:
    BGRValue(BGRPlace place, BGRTextPart* part) : BGRObject(place), part(part) { }
    BGRValue(const BGRValue&) = delete;
    // Frees a part the value owns.
    ~BGRValue() override;
    virtual int32_t kind() const = 0;
    // The value into row, column of the report in the window: the item
    // request's result.
    virtual int32_t writeCell(HWND window, int32_t row, int32_t column) const = 0;
    virtual int32_t readCell(HWND window, int32_t row, int32_t column) = 0;
    // Negative, 0 or positive; values of other kinds order by kind.
    virtual int32_t compare(const BGRValue* other) const = 0;
    // The value through its part's format into the buffer of `size` units
    // with its terminator; the buffer.
    virtual WCHAR* format(WCHAR* buffer, int32_t size) const = 0;
    virtual void setNumber(double number) = 0;
    // 0; -1 when the text is no value of the kind.
    virtual int32_t setText(const WCHAR* text) = 0;
    // 0 and the value as a number; -1 when it is no number.
    virtual int32_t number(double* out) const = 0;
    // A copy in the place: it shares the part, or owns a copy of a part the
    // source owns.  Null when memory runs out.
    virtual BGRValue* copy(BGRPlace place) const = 0;
    // 1 string, 2 number, 3 date-time, 4 date, 5 time.
    virtual int32_t dataType() const = 0;

    BGRTextPart* part;
    bool ownsPart = false;
};

class BGRTextValue : public BGRValue {
public:
    BGRTextValue(BGRPlace place, BGRTextPart* part, const WCHAR* text);
    int32_t kind() const override { return kBgrValueText; }
    int32_t writeCell(HWND window, int32_t row, int32_t column) const override;
    int32_t readCell(HWND window, int32_t row, int32_t column) override;
    int32_t compare(const BGRValue* other) const override;
    WCHAR* format(WCHAR* buffer, int32_t size) const override;
    void setNumber(double number) override;
    int32_t setText(const WCHAR* text) override;
    int32_t number(double* out) const override;
    BGRValue* copy(BGRPlace place) const override;
    int32_t dataType() const override { return kBgrTypeString; }

    BGRString text;
};

class BGRNumberValue : public BGRValue {
public:
    // Sets a part that formats no numbers to the default number format.
    BGRNumberValue(BGRPlace place, BGRTextPart* part, double value);
    int32_t kind() const override { return kBgrValueNumber; }
    int32_t writeCell(HWND window, int32_t row, int32_t column) const override;
    int32_t readCell(HWND window, int32_t row, int32_t column) override;
    int32_t compare(const BGRValue* other) const override;
    WCHAR* format(WCHAR* buffer, int32_t size) const override;
    void setNumber(double number) override { value = number; }
    int32_t setText(const WCHAR* text) override;
    int32_t number(double* out) const override;
    BGRValue* copy(BGRPlace place) const override;
    int32_t dataType() const override { return kBgrTypeNumber; }

    double value;
};

// Date-time units of the label steps.
enum BGRTimeUnit : int32_t {
    kBgrUnitYears = 1,
    kBgrUnitMonths = 2,
    kBgrUnitDays = 3,
    kBgrUnitHours = 4,
    kBgrUnitMinutes = 5,
    kBgrUnitSeconds = 6,
    kBgrUnitMicroseconds = 7,
};

class BGRDateTimeValue : public BGRValue {
public:
    // A date-time (3), date (4: no time) or time (5: no date); sets a part
    // that formats no date-times to the default format.
    BGRDateTimeValue(BGRPlace place, BGRTextPart* part, const ShDateTime& value);
    int32_t kind() const override { return kBgrValueDateTime; }
    int32_t writeCell(HWND window, int32_t row, int32_t column) const override;
    int32_t readCell(HWND window, int32_t row, int32_t column) override;
    int32_t compare(const BGRValue* other) const override;
    WCHAR* format(WCHAR* buffer, int32_t size) const override;
    void setNumber(double) override { }
    int32_t setText(const WCHAR* text) override;
    int32_t number(double* out) const override;
    BGRValue* copy(BGRPlace place) const override;
    int32_t dataType() const override;

    ShDateTime value;
};

// A number without any display format: int(number + 0.5), truncated
// toward zero, written whole at any size (no integer range limits it) and
// cut to the buffer of `size` units with its terminator; a number that is
// none writes 0.
void bgrWholeNumberText(WCHAR* buffer, int32_t size, double number);

// Adds n units, each carrying into the next larger one: 0; -1 when a time
// without a date would pass 128 hours or the unit is none of 1 to 7.
int32_t bgrDateTimeAdd(ShDateTime* value, int32_t unit, int32_t n);

// A value read from row, column of the report by the column's type class
// (1 text, 2 number, 3 to 5 date-time), bound to the part: 0; -1 without
// place, -2 without window, -3 without out, -4 for another type class, -6
// when no value can be made.
int32_t bgrValueFromReportCell(
    BGRPlace place, BGRTextPart* part, HWND window, int32_t row, int32_t column, BGRValue** out);
// The formatted text's width and height on the DC with the part's font: 0;
// non-zero when it cannot be measured.
int32_t bgrValueMeasure(const BGRValue* value, HDC dc, int32_t* width, int32_t* height);
// Makes the value use the part, freeing a part it owned.
void bgrValueSetPart(BGRValue* value, BGRTextPart* part);
