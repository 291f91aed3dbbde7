// "Excel Kaydet" of a window's grid: asks for the file and writes the grid to it as a
// legacy Excel workbook; a failure is shown as an error message and leaves no file behind.
#pragma once

class QWidget;

namespace kv::platform {
class DataGrid;
}

namespace kv::common {

void ExcelKaydet(QWidget* pencere, const platform::DataGrid& grid);

}  // namespace kv::common
