#pragma once
// Registers the control kinds with the definition frame: their clause
// parsers (which in a Modify CREATE also make the control's object and
// enter its name), their class makers, the DESTROY of a named control and
// the compile step that settles the types of computed fields.

void rfRegisterControlClasses();
