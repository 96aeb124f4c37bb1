/*
 * Puts a cell into a known starting state, overwriting whatever it held, so that a cell can be
 * used again for the next control.
 */
#include "web/render/render_cell.h"

#include "runtime/com/sequence_counter.h"

void RFRenderCell::init()
{
    // Both colours start at 0, which is black as an RGB value; "no colour" has to be stored as -1
    // by the caller.
    textColor = 0;
    backgroundColor = 0;
    // Each call draws a new number, so initialising a cell again also changes its identity.
    id = shNextSequenceNumber();
    x = y = RF_CELL_NONE;
    width = height = RF_CELL_NONE;
    reservedMetric = 0;
    lineHeight = RF_CELL_NONE;
    charWidth = RF_CELL_NONE;
    borderWidth = RF_CELL_NONE;
    borderKeyword = RF_CELL_BORDER_NONE;
    borderColor = RF_CELL_NONE;
    codePage = RF_CELL_DEFAULT_CODE_PAGE;
    alignment = RF_CELL_ALIGN_LEFT;
    fontWeight = 0;
    tabIndex = -1;
    borderStyle = -1;
    textRows = -1;
    italic = underline = strikeThrough = 0;
    transparent = 0;
    headerCell = 0;
    absolute = 1;
    enabled = 1;
    readOnly = 0;
    multiLine = 0;
    collapseBorders = 0;
    widthInPercent = 0;
    cursor = 0;
    overflow = RF_CELL_OVERFLOW_NONE;
    wordBreak = RF_CELL_BREAK_NONE;
    verticalAlign = RF_CELL_VALIGN_NONE;
    font.clear();
    styleClass.clear();
    widthWritten = 0;
    colorOnly = 0;
    thinBorder = 0;
    spare = 0;
}
