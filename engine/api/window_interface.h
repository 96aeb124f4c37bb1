#pragma once
// What the report window asks of the control interface (its events, the
// current cell, the private messages whose bodies are the interface's
// operations), installed into the window's hooks.

void rfRegisterWindowInterface();
