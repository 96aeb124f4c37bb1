/*
 * Installs this layer's functions in the hooks that the engine and web layers offer, so that those
 * can call upward without depending on it. Nothing is exported here, but a service used before
 * this call would not find its function.
 */
#include "export/export_registration.h"

#include "engine/base/rendering_engine.h"
#include "engine/model/blocks/web_blocks.h"
#include "engine/model/report_object.h"
#include "export/graph_data_writer.h"
#include "export/graph_registration.h"
#include "export/pdf_export.h"
#include "export/save_as_dispatcher.h"
#include "export/screen_renderer.h"
#include "export/xml_export_entry.h"
#include "export/xslfo_export.h"
#include "web/html/html_table_generator.h"
#include "web/xhtml/xhtml_generator.h"

void rfRegisterExport()
{
    rfSetSaveAsEntry(rfSaveAs);
    rfSetScreenRendererFactory(rfCreateScreenRenderer);
    rfSetPdfExportEntry(rfSaveAsPDF);
    // The web layer sits below: its services are installed here too.
    rfSetHtmlTableGenerator(rfDescribeHTMLTable);
    // A factory, because each output needs its own SaveAsDataWriter around a row writer of the
    // requested type.
    bgrSetDataWriterFactory(rfCreateGraphDataWriter);
    rfRegisterGraphService();
    rfSetHtmlPageGenerator(rfDescribeHTMLPage);
    rfSetXslFoExport(rfGenerateXslFo, rfSaveAsXslFo);
    rfSetXMLTextEntry(rfGenerateXMLText);
    rfSetXhtmlGenerator(rfDescribeXHTML);
    rfSetXmlWebGenerator(rfDescribeXMLWeb);
}
