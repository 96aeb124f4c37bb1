#pragma once
// The XML export renderers: RFXMLRenderer (the document of the rows by the
// report's export template), RFXSDRenderer (the template's XML Schema) and
// RFDTDRenderer (its DTD).  A report without an export template gets a
// default one from its columns and groups, so every export goes through the
// template parsers.  A renderer owns the settings it runs on.

#include <memory>
#include <string>

#include "export/str_ref.h"
#include "export/xml_export_settings.h"

class RFXMLRendererBase {
public:
    explicit RFXMLRendererBase(std::unique_ptr<RFXMLExportSettings> settings)
        : settings_(std::move(settings))
    {
    }
    virtual ~RFXMLRendererBase() = default;
    RFXMLRendererBase(const RFXMLRendererBase&) = delete;
    RFXMLRendererBase& operator=(const RFXMLRendererBase&) = delete;

    // Builds the output, from the default template when the settings have
    // none.
    HRESULT run();
    virtual HRESULT saveToFile(const WCHAR* fileName, const WCHAR* encoding) = 0;
    virtual HRESULT writeText(RFStrRef* text) = 0;
    RFXMLExportSettings& settings() { return *settings_; }

protected:
    virtual HRESULT build() = 0;
    // Parses the template text into the document; a failure keeps the
    // parser's messages as the report's export error.
    HRESULT loadTemplate(RFXML& templateDocument);

    std::unique_ptr<RFXMLExportSettings> settings_;
};

class RFXMLRenderer : public RFXMLRendererBase {
public:
    using RFXMLRendererBase::RFXMLRendererBase;
    HRESULT saveToFile(const WCHAR* fileName, const WCHAR* encoding) override;
    HRESULT writeText(RFStrRef* text) override;

protected:
    HRESULT build() override;

private:
    HRESULT setSubset();
};

class RFXSDRenderer : public RFXMLRendererBase {
public:
    using RFXMLRendererBase::RFXMLRendererBase;
    HRESULT saveToFile(const WCHAR* fileName, const WCHAR* encoding) override;
    HRESULT writeText(RFStrRef* text) override;

protected:
    HRESULT build() override;
};

class RFDTDRenderer : public RFXSDRenderer {
public:
    using RFXSDRenderer::RFXSDRenderer;
    HRESULT saveToFile(const WCHAR* fileName, const WCHAR* encoding) override;
    HRESULT writeText(RFStrRef* text) override;
};

// Runs a renderer with the report's evaluation row at 0, given back
// afterwards.
HRESULT rfXMLRenderScopeRun(RFXMLRendererBase& renderer);

// The default template of a report: the document name as root, a row
// element per row (inside the group elements of a grouped report) and an
// element per data column whose text is the column's name.
std::u16string rfXMLDefaultTemplate(RFReportRecord* report, const std::u16string& documentName);
