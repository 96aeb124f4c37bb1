#pragma once
// Where in a report source the compile stopped: the engine's syntax error
// gives a line and a column; the source's tokens up to there, read by the
// engine's lexer, give the clause and the attribute they lie in and the
// token at that place, so that the message can name them.

#include <string>

// For an engine error "Line L  Column C: incorrect syntax." about `source`
// (a report source or a Modify statement), the error followed by the place,
// e.g. ` (in the clause "reportflow", at the attribute "color", at ")")`;
// any other error as it is.
std::string withSyntaxPlace(const std::string& error, const std::u16string& source);
