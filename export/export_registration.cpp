#include "export/export_registration.h"

#include "engine/model/report_object.h"
#include "export/pdf_export.h"
#include "export/save_as_dispatcher.h"

void rfRegisterExport()
{
    rfSetSaveAsEntry(rfSaveAs);
    rfSetPdfExportEntry(rfSaveAsPDF);
}
