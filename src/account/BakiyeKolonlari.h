// The columns of the open-balances grid, which the order movements window shows as well:
// fields, captions, default visibility, what the column chooser offers, and width weights.
#pragma once

#include <QList>

#include "platform/widgets/DataGrid.h"

namespace kv::account {

// The 57 columns in their grid order; DURUM shows the stock status pictures.
QList<platform::GridColumn> bakiyeKolonlari();

// The kind of the signed-in user on a grid of these columns: representatives (1, 2) see and
// may choose "Eldeki"; kind 3 neither sees nor may choose "Durum".
void bakiyeKolonlariniUygula(platform::DataGrid& grid, int musteriTipi);

}  // namespace kv::account
