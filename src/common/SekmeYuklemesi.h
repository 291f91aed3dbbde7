// The window's side of a background load through a service: while it runs the tab's wait
// image turns, the grid is disabled and its model bound off; a load that a later one has
// overtaken ends silently, so only the latest answer is shown.
#pragma once

#include <QPointer>

class QLabel;
class QWidget;

namespace kv::platform {
class DetachableModel;
}

namespace kv::common {

class SekmeYuklemesi {
  public:
    // Any of them may be null. The model must live as long as this object.
    SekmeYuklemesi(QLabel* bekleResmi, QWidget* grid, platform::DetachableModel* model);

    // A load starts: the wait image, the grid off. Returns the load's number.
    int basla();
    // Whether the load `no` is the latest one.
    bool sonMu(int no) const { return no == sayi_; }
    // The latest load has its answer: the model bound and the grid enabled again (its table
    // replaced before, if at all), the wait image stopped.
    void bitir();
    bool suruyor() const { return suruyor_; }

  private:
    QPointer<QLabel> bekleResmi_;
    QPointer<QWidget> grid_;
    platform::DetachableModel* model_;
    int sayi_ = 0;
    bool suruyor_ = false;
};

}  // namespace kv::common
