#pragma once
// Whether printing can start: the default printer is named whole and can
// be opened.

// True when the default printer's device, driver and port are all named
// and a DC can be made for them (it is deleted at once).
bool osCheckDefaultPrinter();
