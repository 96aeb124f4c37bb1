#include "export/save_as_writer.h"

#include <new>

#include "export/excel5_writer.h"
#include "export/excel8_writer.h"
#include "export/sql_writer.h"
#include "export/text_writers.h"

std::unique_ptr<RFSaveAsWriter> rfSaveAsCreateWriter(int32_t writerType)
{
    switch (writerType) {
    case RF_WRITER_CSV:
        return std::unique_ptr<RFSaveAsWriter>(new (std::nothrow) RFCsvWriter);
    case RF_WRITER_CLIPBOARD:
        return std::unique_ptr<RFSaveAsWriter>(new (std::nothrow) RFClipboardWriter);
    case RF_WRITER_SQL:
        return std::unique_ptr<RFSaveAsWriter>(new (std::nothrow) RFSqlWriter);
    case RF_WRITER_EXCEL5:
        return std::unique_ptr<RFSaveAsWriter>(new (std::nothrow) RFExcel5Writer);
    case RF_WRITER_EXCEL8:
        return std::unique_ptr<RFSaveAsWriter>(new (std::nothrow) RFExcel8Writer);
    // The spreadsheet, database and XML writers come with their types.
    case RF_WRITER_EXCEL2:
    case RF_WRITER_SYLK:
    case RF_WRITER_WKS:
    case RF_WRITER_WK1:
    case RF_WRITER_DIF:
    case RF_WRITER_DBASE2:
    case RF_WRITER_DBASE3:
    case RF_WRITER_XML:
        return nullptr;
    default:
        return std::unique_ptr<RFSaveAsWriter>(new (std::nothrow) RFTabTextWriter);
    }
}
