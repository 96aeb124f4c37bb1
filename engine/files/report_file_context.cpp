/*
 * Makes a report's file context on first demand and takes it apart again, with the report's
 * fileContext field as the single place that holds it.
 */
#include "engine/files/report_file_context.h"

#include <new>

#include "engine/files/storage_wrappers.h"

RFReportFileContext* rfReportFileContext(RFReportRecord* report, bool make)
{
    if (!report)
        return nullptr;
    if (!report->fileContext && make)
        report->fileContext = new (std::nothrow) RFReportFileContext;
    return report->fileContext;
}

void rfReleaseReportFileContext(RFReportRecord* report)
{
    RFReportFileContext* context = report ? report->fileContext : nullptr;
    if (!context)
        return;
    // The field is cleared before the releases, so a lookup made during them finds no context
    // instead of one half taken apart.
    report->fileContext = nullptr;
    rfReleaseWrapper(context->childStorage);
    rfReleaseWrapper(context->rootStorage);
    if (context->nestedStorage)
        context->nestedStorage->Release();
    if (context->kept)
        context->kept->Release();
    if (context->memoryStorage)
        context->memoryStorage->Release();
    if (context->coder)
        context->coder->Release();
    delete context;
}
