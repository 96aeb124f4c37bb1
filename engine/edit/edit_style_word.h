#pragma once
// The edit-style word of a column control as the edit field reads it: the
// kind (the first of the low bits that is set, in the order edit, ink edit,
// drop-down list, check box, radio buttons, drop-down report, edit mask) and
// the option bits of each kind.

#include <cstdint>
#include <initializer_list>

#include "engine/base/column_record.h"

// Options of the edit kind.
inline constexpr uint32_t RF_EDIT_UPPER = 0x80000000u;
inline constexpr uint32_t RF_EDIT_LOWER = 0x40000000u;
inline constexpr uint32_t RF_EDIT_AUTOSELECT = 0x20000000u;
inline constexpr uint32_t RF_EDIT_PASSWORD = 0x10000000u;
inline constexpr uint32_t RF_EDIT_AUTOHSCROLL = 0x8000000u;
inline constexpr uint32_t RF_EDIT_AUTOVSCROLL = 0x4000000u;
inline constexpr uint32_t RF_EDIT_HSCROLLBAR = 0x2000000u;
inline constexpr uint32_t RF_EDIT_VSCROLLBAR = 0x1000000u;
inline constexpr uint32_t RF_EDIT_CODETABLE = 0x800000u;
inline constexpr uint32_t RF_EDIT_DISPLAYONLY = 0x200000u;
inline constexpr uint32_t RF_EDIT_NILISNULL = 0x100000u;

// Options of the drop-down list.
inline constexpr uint32_t RF_DDLB_SORTED = 0x80000000u;
inline constexpr uint32_t RF_DDLB_ALLOWEDIT = 0x40000000u;
inline constexpr uint32_t RF_DDLB_AUTOHSCROLL = 0x20000000u;
inline constexpr uint32_t RF_DDLB_VSCROLLBAR = 0x10000000u;
inline constexpr uint32_t RF_DDLB_SHOWLIST = 0x8000000u;
inline constexpr uint32_t RF_DDLB_USEASBORDER = 0x4000000u;
inline constexpr uint32_t RF_DDLB_UPPER = 0x2000000u;
inline constexpr uint32_t RF_DDLB_LOWER = 0x1000000u;
inline constexpr uint32_t RF_DDLB_NILISNULL = 0x800000u;

// Options of the drop-down report.
inline constexpr uint32_t RF_DDRF_ALLOWEDIT = 0x80000000u;
inline constexpr uint32_t RF_DDRF_AUTOHSCROLL = 0x40000000u;
inline constexpr uint32_t RF_DDRF_SHOWLIST = 0x10000000u;
inline constexpr uint32_t RF_DDRF_UPPER = 0x8000000u;
inline constexpr uint32_t RF_DDRF_LOWER = 0x4000000u;
inline constexpr uint32_t RF_DDRF_NILISNULL = 0x800000u;
inline constexpr uint32_t RF_DDRF_USEASBORDER = 0x200000u;

// Options of the edit mask.
inline constexpr uint32_t RF_EDITMASK_AUTOSKIP = 0x40000000u;
inline constexpr uint32_t RF_EDITMASK_SPIN = 0x20000000u;
inline constexpr uint32_t RF_EDITMASK_READONLY = 0x10000000u;
inline constexpr uint32_t RF_EDITMASK_CODETABLE = 0x8000000u;
inline constexpr uint32_t RF_EDITMASK_CALENDAR = 0x2000000u;

// Options of check boxes and radio buttons.
inline constexpr uint32_t RF_CHECK_LEFTTEXT = 0x80000000u;
inline constexpr uint32_t RF_CHECK_OTHER = 0x40000000u;
inline constexpr uint32_t RF_RADIO_LEFTTEXT = 0x80000000u;

// The word a column of word 0 is edited with when its table column has a
// code table: a drop-down list that takes typing.
inline constexpr uint32_t RF_DEFAULT_LIST_WORD = RF_STYLE_DDLB | RF_DDLB_ALLOWEDIT;

// The kinds that have a field window, and those drawn on the item itself.
inline constexpr uint32_t RF_KINDS_WITH_FIELD =
    RF_STYLE_EDIT | RF_STYLE_DDLB | RF_STYLE_DDRF | RF_STYLE_EDITMASK | RF_STYLE_INKEDIT;
inline constexpr uint32_t RF_KINDS_ON_ITEM = RF_STYLE_CHECKBOX | RF_STYLE_RADIO;

// The kind of a word: its first kind bit in the order of the edit styles, 0
// for none.
inline uint32_t rfEditKind(uint32_t word)
{
    for (uint32_t bit : {RF_STYLE_EDIT, RF_STYLE_INKEDIT, RF_STYLE_DDLB, RF_STYLE_CHECKBOX,
             RF_STYLE_RADIO, RF_STYLE_DDRF, RF_STYLE_EDITMASK})
        if (word & bit)
            return bit;
    return 0;
}

// Whether a field of the word takes typing into a system edit control.
inline bool rfEditTypes(uint32_t word)
{
    const uint32_t kind = rfEditKind(word);
    return kind == RF_STYLE_EDIT || kind == RF_STYLE_INKEDIT ||
        (kind == RF_STYLE_DDLB && (word & RF_DDLB_ALLOWEDIT)) ||
        (kind == RF_STYLE_DDRF && (word & RF_DDRF_ALLOWEDIT));
}

// Whether the word's empty text gives a null value.
inline bool rfEditNilIsNull(uint32_t word)
{
    switch (rfEditKind(word)) {
    case RF_STYLE_EDIT:
    case RF_STYLE_INKEDIT:
        return (word & RF_EDIT_NILISNULL) != 0;
    case RF_STYLE_DDLB:
        return (word & RF_DDLB_NILISNULL) != 0;
    case RF_STYLE_DDRF:
        return (word & RF_DDRF_NILISNULL) != 0;
    default:
        return false;
    }
}
