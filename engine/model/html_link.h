#pragma once
// The html link block that controls and the htmlgen block hold: the link and
// target cells, the argument text and the argument list parsed from it, and
// the block's stored layout.

#include "engine/base/control_record.h"
#include "engine/base/parse_context.h"
#include "runtime/layout/stored_layout.h"

// 24 bytes; the argument list is made again from the argument text.
extern const StoredLayout kRFHtmlLinkLayout;

// Parses an argument text ("name = 'expr'" pairs) into the block's list;
// false when it does not parse (the block keeps its old list).
bool rfGobParseLinkArguments(RFParseContext* ctx, RFHtmlLink* link, const WCHAR* text);
void rfGobFreeLink(RFParseContext* ctx, RFHtmlLink** link);
