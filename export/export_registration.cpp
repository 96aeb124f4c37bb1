#include "export/export_registration.h"

#include "engine/base/rendering_engine.h"
#include "engine/model/report_object.h"
#include "export/pdf_export.h"
#include "export/save_as_dispatcher.h"
#include "export/screen_renderer.h"
#include "export/xml_export_entry.h"

void rfRegisterExport()
{
    rfSetSaveAsEntry(rfSaveAs);
    rfSetScreenRendererFactory(rfCreateScreenRenderer);
    rfSetPdfExportEntry(rfSaveAsPDF);
    rfSetXMLTextEntry(rfGenerateXMLText);
}
