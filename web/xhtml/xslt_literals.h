#pragma once
// The texts the XSLT stylesheet builder writes into the stylesheet: values
// as XPath string literals, and literal attribute text with its braces
// doubled so that an XSLT processor writes it as it stands instead of
// evaluating it as an attribute value template.

#include <string>
#include <string_view>

// "value" in double quotes; 'value' in apostrophes when it holds a double
// quote; concat() of such pieces when it holds both.
std::u16string rfXPathLiteral(std::u16string_view value);

// Every "{" and "}" of the text doubled.
std::u16string rfXsltLiteralAttribute(std::u16string_view text);
