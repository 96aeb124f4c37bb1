/*
 * Opens report files and storages for the rest of the system and pairs each with a coder. Loading
 * a definition leaves its coder with the report, and later row and child reads take it from the
 * report's context. The row loads by path end in rfLoadDataFromStorage, which wraps the storage
 * and chooses a coder from the "data" stream when the report has none. Saving builds a new file
 * with a fresh Unicode coder and commits it last.
 */
#include "engine/files/report_file_loaders.h"

#include <new>

#include "engine/files/portable_storage.h"
#include "engine/files/report_file.h"
#include "engine/files/report_file_context.h"
#include "engine/files/storage_wrappers.h"

RFReportRecord* rfLoadReportFile(const WCHAR* path, void* host, bool trusted, std::u16string* error)
{
    RFRFRFile* coder = nullptr;
    if (FAILED(rfrOpenFile(path, &coder))) {
        if (error)
            *error = u"the file is no report file";
        return nullptr;
    }
    RFReportRecord* report = rfrLoadFile(coder, path, host, trusted, error);
    // On success the coder stays with the report for its later reads; it is released here only
    // when no report came of it.
    if (!report)
        coder->Release();
    return report;
}

int16_t rfLoadReportFileRows(const WCHAR* path, RFReportRecord* report)
{
    if (!report || !path)
        return RF_FILE_MISSING;
    RFRFRFile* coder = nullptr;
    // This open only tests that a coder can be chosen for "data". Its coder is dropped at once,
    // and the rows are read through a second open of the file.
    if (FAILED(rfrOpenForStream(path, u"data", &coder)))
        return RF_FILE_OK;
    coder->Release();
    return rfLoadRowsFromFile(report, path);
}

int16_t rfLoadRowsFromFile(RFReportRecord* report, const WCHAR* path, RFRowsRefresh refresh)
{
    if (!path)
        return RF_FILE_MISSING;
    IStorage* root = nullptr;
    if (FAILED(rfOpenStorage(path, nullptr, RF_OPEN_FILE, nullptr, 0, &root)))
        return RF_FILE_OK;
    const int16_t result = rfLoadDataFromStorage(root, report, false, refresh);
    root->Release();
    return result;
}

int16_t rfLoadDataFromStorage(
    IStorage* storage, RFReportRecord* report, bool rowHeaders, RFRowsRefresh refresh)
{
    if (!storage)
        return RF_FILE_MISSING;
    RFStorage* root = nullptr;
    if (FAILED(rfCreateWinStorage(storage, 0, &root)))
        return RF_FILE_MISSING;
    RFReportFileContext* context = rfReportFileContext(report, false);
    // Kept apart from `coder` so that the release below touches only a coder made here; the
    // report's own belongs to its context.
    RFRFRFile* chosen = nullptr;
    RFRFRFile* coder = context ? context->coder : nullptr;
    if (!coder && SUCCEEDED(rfrChooseCoderForStream(root, u"data", &chosen)))
        coder = chosen;
    const int16_t result =
        coder ? rfrLoadRowsFromStorage(coder, root, report, rowHeaders, refresh) : RF_FILE_OK;
    if (chosen)
        chosen->Release();
    root->Release();
    return result;
}

int16_t readRFRFile(RFReportRecord* report, const WCHAR* path, const WCHAR* stream)
{
    if (!path)
        return RF_FILE_MISSING;
    RFRFRFile* coder = nullptr;
    if (FAILED(rfrOpenForStream(path, stream, &coder)))
        return RF_FILE_ELEMENT;
    const int16_t result = rfrReadNamedRows(coder, report, path, stream);
    coder->Release();
    return result;
}

RFReportRecord* rfLoadFromRFRFile(RFReportRecord* report, const WCHAR* name)
{
    RFReportFileContext* context = rfReportFileContext(report, false);
    return context && context->coder ? rfrLoadChildDefinition(context->coder, report, name)
                                     : nullptr;
}

int32_t rfSaveReportFile(
    RFReportRecord* report, const WCHAR* path, RFFileContainer container, RFTextForm form)
{
    if (!report || !path || !*path)
        return RF_FILE_MISSING;
    // The older form has no writer: nothing is created for it.
    if (form == RFTextForm::Ansi)
        return RF_FILE_ELEMENT;
    RFRFRFile* coder = rfrNewUnicodeFile();
    if (!coder)
        return RF_FILE_ELEMENT;
    RFStorage* root = nullptr;
    HRESULT hr = E_FAIL;
    // Both branches leave a root storage in `root` and their outcome in `hr`. The compound file is
    // opened transacted, so its changes wait for the Commit below.
    if (container == RFFileContainer::Compound) {
        hr = rfCreateDocfileStorage(
            path, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED, 0, &root);
    } else {
        IStorage* tree = nullptr;
        hr = rfPortableCreateFile(path, 0, 0, &tree);
        // The assignment inside the condition carries a failed wrap into `hr`, so the save below
        // is skipped. A successful wrap takes over the tree's reference, which is why the tree is
        // released here only on failure.
        if (SUCCEEDED(hr) && FAILED(hr = rfCreateWinStorage(tree, 1, &root)))
            tree->Release();
    }
    int32_t result = RF_FILE_ELEMENT;
    if (SUCCEEDED(hr)) {
        // The result is a row count or a negative code, so a report with 0 rows is still
        // committed.
        result = rfrSaveToStorage(coder, root, report, false);
        // Only a whole file is committed; an unfinished one is dropped.
        if (result >= 0 && FAILED(root->Commit(STGC_DEFAULT)))
            result = RF_FILE_ELEMENT;
        root->Release();
    }
    coder->Release();
    return result;
}
