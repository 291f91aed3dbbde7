// The legend of the stock status pictures: "Durum Açıklaması:" and each picture with its
// meaning, as the stock lists and the open balances show them.
#pragma once

#include <QString>

class QWidget;

namespace kv::common {

// Lays the legend out in `panel` from left to right: texts in the bold 11-pixel face with the
// style sheet `stil` (may be empty), pictures of `resimBoyu` pixels.
void DurumAciklamasiKur(QWidget* panel, int resimBoyu, const QString& stil = {});

}  // namespace kv::common
