/*
 * Connects the engine's parts at start-up: it calls each folder's registration and fills the hooks
 * through which lower folders reach functions they do not link to by name. Everything runs in one
 * fixed sequence under a once flag, so the order of the lines is the order of registration. Some
 * hooks take a function as it is, others a small adapter that fixes arguments the hook does not
 * carry.
 */
#include "engine/api/engine_registration.h"

#include <mutex>

#include "engine/api/control_results.h"
#include "engine/api/current_cell.h"
#include "engine/api/interface_state.h"
#include "engine/api/report_libraries.h"
#include "engine/api/report_port_fill.h"
#include "engine/api/report_requests.h"
#include "engine/api/window_interface.h"
#include "engine/controls/control_classes.h"
#include "engine/controls/definition_binding.h"
#include "engine/crosstab/crosstab_report.h"
#include "engine/data/data_sharing.h"
#include "engine/data/row_buffer.h"
#include "engine/database/reselect.h"
#include "engine/edit/edit_registration.h"
#include "engine/files/report_file_compile.h"
#include "engine/files/report_file_context.h"
#include "engine/files/report_file_loaders.h"
#include "engine/files/report_file_memory.h"
#include "engine/grid/grid_registration.h"
#include "engine/grouping/grouping_registration.h"
#include "engine/import/import_registration.h"
#include "engine/layout/label_style.h"
#include "engine/layout/report_layout.h"
#include "engine/library/object_library.h"
#include "engine/library/picture_entries.h"
#include "engine/model/band.h"
#include "engine/model/blocks/property_blocks.h"
#include "engine/model/data_clause.h"
#include "engine/model/definition_classes.h"
#include "engine/model/group.h"
#include "engine/model/report_object.h"
#include "engine/model/table_section.h"
#include "engine/model/tree.h"
#include "engine/nested/nested_registration.h"
#include "engine/nested/nested_report.h"
#include "engine/paint/paint_registration.h"
#include "engine/pictures/picture_drawing_service.h"
#include "engine/print/print_facet.h"
#include "engine/sql/sql_services.h"
#include "engine/window/report_window_registration.h"

void rfRegisterDefinitionClasses()
{
    static std::once_flag once;
    // Threads that arrive together wait here until the first has finished, so none goes on with
    // half the hooks set. Should a step throw, the flag stays open and the next call runs the
    // whole sequence again.
    std::call_once(once, [] {
        // First the tables through which the evaluators and the rows reach
        // the folders above them, which any later step may evaluate through.
        tblRegisterRowReading();
        rfRegisterGrouping();
        rfRegisterTableSection();
        rfRegisterDataClauses();
        rfRegisterBands();
        rfRegisterGroups();
        rfRegisterTree();
        rfRegisterPropertyBlocks();
        rfRegisterControlClasses();
        rfRegisterDefinitionBinding();
        rfRegisterReportStyles();
        rfRegisterCrosstabStyle();
        rfRegisterImport();
        rfRegisterSqlServices();
        rfSetReselectEntry(tblReselectRow);
        rfSetColumnFocusEntry(
            [](RFReportRecord* report, int32_t column, int32_t order, RFObjectRecord* control) {
                // The tab order is kept through the interface state, while the hook knows only the
                // report; a report without a state answers RF_CTL_UNUSABLE.
                RFInterfaceState* state = rfInterfaceState(report);
                return state ? rfCtlSetTabOrder(state, column, order, control) : RF_CTL_UNUSABLE;
            });
        libRegisterPictureEntries();
        rfRegisterReportRelease(libTableClose);
        rfRegisterModifyEntry(rfModify);
        rfRegisterReportRelease(rfReleaseReportFileContext);
        rfInstallMemoryImageWriter(rfSaveRfrToMemory);
        // The hook names only a report and a path, so container and text form are settled here: a
        // compound file with Unicode text.
        rfInstallReportFileSaver([](RFReportRecord* report, const WCHAR* path) {
            return rfSaveReportFile(report, path, RFFileContainer::Compound, RFTextForm::Unicode);
        });
        rfInstallWindowlessSetUp([](RFReportRecord* report) {
            RFWindowlessSetup setup{report, nullptr};
            return rfPrepareWindowless(&setup);
        });
        // The hook's plain trust flag becomes the compiler's option bits: true gives
        // RF_COMPILE_TRUSTED, false gives 0.
        rfrInstallCompile([](const WCHAR* source, WCHAR* error, void* host, bool trusted) {
            return rfCompile(source, error, host, trusted ? RF_COMPILE_TRUSTED : 0);
        });
        rfRegisterLayout();
        rfRegisterPrinting();
        rfRegisterPainting();
        rfRegisterPictureDrawing();
        rfRegisterInterfaceState();
        rfRegisterReportWindow();
        rfRegisterEditService();
        rfRegisterWindowInterface();
        rfRegisterReportPort();
        rfRegisterNestedReports();
        rfRegisterGrid();
        rfSetNestedDefinitionLoader(rfLoadNestedDefinition);
        // A report that goes ends the sharing of its rows first.
        rfRegisterReportRelease(tblShareDataOff);
        // Stays last: registration may count as done only when every hook above is in place.
        rfNoteRegistration();
    });
}
