#pragma once
// The tree presentation: a grouped report shown as an outline whose group
// levels expand and collapse.  The "tree(" clause fills the tree record; the
// RFTree object (made with every report object) answers Describe and Modify
// of "tree." attributes and writes the clause back.

#include <cstdint>

#include "engine/model/definition_object.h"

struct RFReportRecord;
struct RFValueCell;

struct RFTreeLevel {
    RFValueCell* expandedIcon;    // kind 37
    RFValueCell* collapsedIcon;   // kind 37
    RFValueCell* expandedColor;   // kind 36
    RFValueCell* collapsedColor;  // kind 36
    RFTreeLevel* next;
    RFTreeLevel* previous;
};

struct RFTreeOptions {
    int32_t selectNodeByMouse;
    int32_t rtolLayout;
};

struct RFTreeRecord {
    int32_t levelCount;
    int32_t showConnectLines;
    int32_t showLeafConnectLines;
    int32_t indent;  // report units per level
    int32_t showNodeIcon;
    RFTreeLevel* firstLevel;
    RFTreeLevel* lastLevel;
    int32_t type;  // 1: the tree levels are the report's groups
    RFTreeOptions* options;
    int32_t expandToLevel;  // "defaultexpandtolevel" minus 1, never below 0
    int16_t iconAlignMode;
};

class RFTree : public RFVisualObject {
public:
    RFTree(RFReportRecord* report, RFTreeRecord* record);

    int16_t Describe(RFParseContext* ctx, const WCHAR* attribute) override;
    int16_t Modify(RFParseContext* ctx, const WCHAR* attribute) override;
    void WriteSyntax(RFParseContext* ctx) override;

    bool IsGroupTree() const { return m_record && m_record->type == 1; }

private:
    int16_t DescribeLevel(RFParseContext* ctx, const WCHAR* attribute, RFTreeLevel* level);
    int16_t ModifyLevel(RFParseContext* ctx, const WCHAR* attribute, RFTreeLevel* level);
    // A "level.N.attr" or "leaf.attr" path: N and the attribute, or false.
    bool LevelPath(const WCHAR* path, int32_t* n, const WCHAR** attribute) const;

    RFReportRecord* m_report;
    RFTreeRecord* m_record;
};

int rfParseTree(RFParseContext* ctx);
void rfRegisterTree();
