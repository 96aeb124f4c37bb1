#include "export/save_as_writer.h"

#include <new>

#include "export/text_writers.h"

std::unique_ptr<RFSaveAsWriter> rfSaveAsCreateWriter(int32_t writerType)
{
    switch (writerType) {
    case RF_WRITER_CSV:
        return std::unique_ptr<RFSaveAsWriter>(new (std::nothrow) RFCsvWriter);
    case RF_WRITER_CLIPBOARD:
        return std::unique_ptr<RFSaveAsWriter>(new (std::nothrow) RFClipboardWriter);
    // The spreadsheet, database, SQL and XML writers come with their types.
    case RF_WRITER_EXCEL2:
    case RF_WRITER_SYLK:
    case RF_WRITER_WKS:
    case RF_WRITER_WK1:
    case RF_WRITER_DIF:
    case RF_WRITER_DBASE2:
    case RF_WRITER_DBASE3:
    case RF_WRITER_SQL:
    case RF_WRITER_EXCEL5:
    case RF_WRITER_XML:
    case RF_WRITER_EXCEL8:
        return nullptr;
    default:
        return std::unique_ptr<RFSaveAsWriter>(new (std::nothrow) RFTabTextWriter);
    }
}
