#pragma once
// What painting installs in the folders below it at start-up: the text
// measure of the controls' autosizing, so that a control grows to the height
// the painter's fonts and text output give its text, and the registration of
// the column controls when a report is reset.

void rfRegisterPainting();
