#pragma once
// The import's part of the engine's composition: the drop-down child
// service's factory, the report object's import, the rows that dot-notation
// assignments append and the lookupdisplay function.

// Installs them; calling it again installs them again.
void rfRegisterImport();
