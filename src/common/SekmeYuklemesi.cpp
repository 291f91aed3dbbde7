/*
 * Tracks overlapping background loads of one tab with a counter and a running flag. The model is
 * detached once, at the first start, and attached once, when bitir ends the run.
 */
#include "common/SekmeYuklemesi.h"

#include <QLabel>
#include <QWidget>

#include "common/CagriKaliplari.h"
#include "platform/DetachableModel.h"

namespace kv::common {

SekmeYuklemesi::SekmeYuklemesi(QLabel* bekleResmi, QWidget* grid, platform::DetachableModel* model)
    : bekleResmi_(bekleResmi), grid_(grid), model_(model) {}

int SekmeYuklemesi::basla() {
    BekleResmi(bekleResmi_, true);
    if (grid_)
        grid_->setEnabled(false);
    // Bound off once however many loads overlap; bound again by the latest.
    if (model_ && !suruyor_)
        model_->detach();
    suruyor_ = true;
    // The first load returns 1 and the next returns 2; sonMu compares a load's number against this
    // latest one.
    return ++sayi_;
}

void SekmeYuklemesi::bitir() {
    if (model_ && suruyor_)
        model_->attach();
    suruyor_ = false;
    if (grid_)
        grid_->setEnabled(true);
    BekleResmi(bekleResmi_, false);
}

}  // namespace kv::common
