// Making and finding object names.

#include "engine/model/object_names.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/control_record.h"
#include "engine/base/expr_node.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/model/report_object.h"
#include "platform/base/wide_string.h"
#include "platform/kernel/time.h"
#include "runtime/containers/sh_hash_table.h"
#include "runtime/memory/mem_context.h"

namespace {

bool isAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The ASCII test settles the common letters first; IsCharAlphaW adds the letters of other
// alphabets, so accented names stay as they are.
bool isLetter(char16_t c) { return isAsciiLetter(c) || IsCharAlphaW(c); }

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

char16_t* copyOut(MemContext* memory, const std::u16string& text)
{
    return rfExprDupText(memory, nullptr, text.c_str(), text.size());
}

// Controls are looked up in the report's name table, columns by a walk over their slots from 1.
// Both must be asked, because a column's name need not be in the name table. Columns are compared
// without regard to case.
bool nameUsed(RFReportRecord* report, const char16_t* name)
{
    if (report->nameTable && shHashFind(report->nameTable, name))
        return true;
    const RFTableRecord* table = report->table;
    for (int16_t i = 1; table && table->columns && i < table->columnSlots; ++i) {
        const WCHAR* column = table->columns[i].name;
        if (column && lstrcmpiW(column, name) == 0)
            return true;
    }
    return false;
}

}  // namespace

// Repairs the text step by step: "1st Name" gets a letter in front as "cst Name", then "cst_Name",
// and ends as "cst_name". An empty text becomes "c".
char16_t* rfMakeObjectName(MemContext* memory, const char16_t* text)
{
    if (!memory || !text)
        return nullptr;
    std::u16string name = text;
    if (name.size() > 260)
        name.resize(261);
    if (name.empty())
        name.push_back(u'c');
    else if (!isLetter(name[0]))
        name[0] = u'c';
    // The bare word "column" is not allowed as a name in any case, so it becomes "column_c".
    if (lstrcmpiW(name.c_str(), u"column") == 0)
        name.append({u'_', u'c'});
    for (char16_t& c : name) {
        if (!isLetter(c) && !isDigit(c) && c != u'_' && c != u'$')
            c = u'_';
    }
    if (lstrcmpiW(name.c_str(), u"column") == 0 || !isLetter(name[0]))
        return nullptr;
    CharLowerW(name.data());
    return copyOut(memory, name);
}

// The parts are joined first and made valid last. For example, "dbo.emp.salary" with alias "e",
// aliasFlag 2, label set, index 1 and count 3 gives "e_salary_t_2".
char16_t* rfSelectColumnName(MemContext* memory, bool label, int32_t index, int32_t count,
    const RFSelectListColumn& column, int32_t aliasFlag, int32_t columnNumber)
{
    std::u16string name;
    char text[32];
    const char* numbered = nullptr;
    if (column.computed) {
        numbered = "compute_%4.4d";
    } else if (column.name && *column.name) {
        const char16_t* dot = nullptr;
        for (const char16_t* p = column.name; *p; ++p) {
            if (*p == u'.')
                dot = p;
        }
        if (aliasFlag >= 2 && column.tableAlias) {
            name = column.tableAlias;
            name.push_back(u'_');
        }
        name += dot ? dot + 1 : column.name;
    } else {
        numbered = "column_%4.4d";
    }
    if (numbered) {
        // The number is padded to four digits: 7 gives "compute_0007", while 12345 keeps all five.
        std::snprintf(text, sizeof text, numbered, columnNumber);
        name.assign(text, text + std::strlen(text));
    }
    if (label)
        name.append({u'_', u't'});
    if (count != 1 && index >= 0) {
        std::snprintf(text, sizeof text, "_%d", index + 1);
        name.append(text, text + std::strlen(text));
    }
    return rfMakeObjectName(memory, name.c_str());
}

char16_t* rfUniqueObjectName(RFReportRecord* report, RFObjectRecord* control, uint32_t* counter)
{
    if (!report)
        return nullptr;
    uint32_t n = counter ? *counter : GetTickCount();
    char16_t name[32];
    // With the counter at 12 and obj_12 and obj_13 taken, the loop ends at obj_14 and 15 is
    // written back, so the next call does not try the taken names again.
    for (;; ++n) {
        char text[32];
        std::snprintf(text, sizeof text, "obj_%u", n);
        size_t i = 0;
        for (; text[i]; ++i)
            name[i] = static_cast<char16_t>(text[i]);
        name[i] = 0;
        if (!nameUsed(report, name))
            break;
    }
    if (counter)
        *counter = n + 1;
    char16_t* result = copyOut(report->context, name);
    if (result && control) {
        // The control gets a copy of its own, apart from the one returned, so the two have
        // separate lifetimes. Without a report object the control is named but not registered.
        control->name = copyOut(report->context, name);
        if (control->name && report->object)
            report->object->AddObjectName(control->name, control, nullptr);
    }
    return result;
}

// One pass over the source text: inserted text is not searched again, so replacing "a" by "aa"
// ends. A null replacement removes the character.
char16_t* rfReplaceChar(
    MemContext* memory, const char16_t* text, char16_t character, const char16_t* replacement)
{
    if (!memory || !text)
        return nullptr;
    std::u16string out;
    for (const char16_t* p = text; *p; ++p) {
        if (*p == character)
            out += replacement ? replacement : u"";
        else
            out += *p;
    }
    return copyOut(memory, out);
}
