#pragma once
// The XML service of the XHTML tests: the library's documents, the CSS
// text of a style-rule document, and a page read back.

#include <string>

#include <gtest/gtest.h>

#include "platform/base/utf.h"
#include "runtime/loaders/loader_directory.h"
#include "runtime/loaders/xml_parser_lib.h"
#include "web/xhtml/css_publisher.h"
#include "web/xhtml/dom_ref.h"

class XhtmlDomFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        shSetLoaderDirectory(utf8ToUtf16(VX_XML_LIBRARY_DIR).c_str());
        ASSERT_EQ(xmlParserLibCreate(&lib_), S_OK);
    }
    void TearDown() override
    {
        if (lib_)
            lib_->Release();
    }

    RFDomDocument newDocument()
    {
        IXmlDOMDocument* document = nullptr;
        lib_->CreateXMLDOMDocument(&document);
        return RFDomDocument(document);
    }

    static std::string css(IXmlDOMDocument* rules)
    {
        std::string text;
        EXPECT_TRUE(RFCSSPublisher::format(rules, text));
        return text;
    }

    // The markup parsed again: false when it is not well-formed.
    bool wellFormed(const std::u16string& markup)
    {
        RFDomDocument document = newDocument();
        return document && document->LoadText(markup.c_str()) == S_OK &&
            document->ErrorCount() == 0;
    }

    IXmlParserLib* lib_ = nullptr;
};
