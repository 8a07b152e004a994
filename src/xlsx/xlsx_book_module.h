#pragma once

#include "xlsx/xlsx_book.h"

// The workbook code is a module of its own (core/shell/program_module.h),
// loaded on the first workbook read or written: libxlsxwriter, libzip and
// the libcrypto they bring are then not loaded at every start.

// What the module offers; a module whose interface or types differ from the
// program's is refused, not called.
struct XlsxBookCalls {
    int interface;
    std::size_t sheetOutSize;
    std::size_t sheetLinesSize;
    Result<QByteArray> (*write)(const QList<XlsxSheetOut> &sheets);
    Result<SheetLines> (*read)(const QByteArray &bytes, const QStringList &preferredNames, int fallbackIndex,
                               int keep);
};

// Raised whenever the calls or the types they pass change.
inline constexpr int Xlsx_Book_Interface = 1;

inline constexpr char Xlsx_Book_Module[] = "libtessiva_xlsx_book.so";
inline constexpr char Xlsx_Book_Entry[] = "tessiva_xlsx_book_calls";
