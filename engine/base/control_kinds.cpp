/*
 * Gives the stored record size and the clause word of each control kind by its type code.
 */
#include "engine/base/control_record.h"

namespace {

struct KindEntry {
    const WCHAR* clause;
    uint16_t size;
};

// Indexed by RFGobType, so the rows must keep the order of that enum. The sizes belong to the
// stored form and are not the sizeof of the live structs.
constexpr KindEntry kKinds[RF_GOB_KINDS] = {
    {u"bitmap", 104},
    {u"column", 176},
    {u"compute", 124},
    {u"ellipse", 96},
    {u"line", 80},
    {u"rectangle", 96},
    {u"roundrectangle", 104},
    {u"text", 104},
    {u"tableblob", 116},
    {u"graph", 1192},
    {u"crosstab", 76},
    {u"report", 88},
    {u"ole", 164},
    {u"button", 128},
    {u"groupbox", 92},
    {u"inkpic", 188},
};

}  // namespace

uint16_t rfGobRecordSize(int16_t type)
{
    return type >= 0 && type < RF_GOB_KINDS ? kKinds[type].size : 1192;
}

const WCHAR* rfGobClauseWord(int16_t type)
{
    return type >= 0 && type < RF_GOB_KINDS ? kKinds[type].clause : nullptr;
}
