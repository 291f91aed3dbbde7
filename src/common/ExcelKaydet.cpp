/*
 * Saves a grid after asking for a file name; an empty name ends it without writing.
 */
#include "common/ExcelKaydet.h"

#include <exception>

#include "common/MesajKutusu.h"
#include "platform/widgets/GridExport.h"

namespace kv::common {

void ExcelKaydet(QWidget* pencere, const platform::DataGrid& grid) {
    const QString ad = platform::askXlsFileName(pencere);
    if (ad.isEmpty())
        return;
    try {
        platform::exportGridToXls(grid, ad);
    } catch (const std::exception& e) {
        // The exception's text is read as UTF-8 for the error box.
        MesajKutusu(QString::fromUtf8(e.what()), MesajTuru::Hata, QMessageBox::Ok, 2);
    }
}

}  // namespace kv::common
