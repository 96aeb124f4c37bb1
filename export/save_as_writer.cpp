/*
 * Maps a writer type number to a newly allocated row writer, which the caller owns through the
 * returned pointer. The writer learns nothing about the save here: path, counts and options reach
 * it later through `begin`. Allocation uses the non-throwing new, so running out of memory gives
 * null instead of an exception.
 */
#include "export/save_as_writer.h"

#include <new>

#include "export/dbase_writer.h"
#include "export/dif_writer.h"
#include "export/excel5_writer.h"
#include "export/excel8_writer.h"
#include "export/lotus_writer.h"
#include "export/sql_writer.h"
#include "export/sylk_writer.h"
#include "export/text_writers.h"
#include "export/xml_data_writer.h"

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
    case RF_WRITER_SYLK:
        return std::unique_ptr<RFSaveAsWriter>(new (std::nothrow) RFSylkWriter);
    // Both types share one class, whose constructor is not told which of the two was asked for.
    case RF_WRITER_WKS:
    case RF_WRITER_WK1:
        return std::unique_ptr<RFSaveAsWriter>(new (std::nothrow) RFLotusWriter);
    case RF_WRITER_DIF:
        return std::unique_ptr<RFSaveAsWriter>(new (std::nothrow) RFDifWriter);
    case RF_WRITER_DBASE2:
        return std::unique_ptr<RFSaveAsWriter>(new (std::nothrow) RFDBase2Writer);
    case RF_WRITER_DBASE3:
        return std::unique_ptr<RFSaveAsWriter>(new (std::nothrow) RFDBase3Writer);
    case RF_WRITER_XML:
        return std::unique_ptr<RFSaveAsWriter>(new (std::nothrow) RFXmlDataWriter);
    // The BIFF2 worksheet is written by its data renderer, never by a writer.
    case RF_WRITER_EXCEL2:
        // To the caller this null looks the same as a failed allocation, so the result needs a
        // test before `begin`.
        return nullptr;
    // RF_WRITER_TAB_TEXT lands here, and so does a number the enum lacks, such as 14.
    default:
        return std::unique_ptr<RFSaveAsWriter>(new (std::nothrow) RFTabTextWriter);
    }
}
