/*
 * Centres a window's frame on its parent's top-level window frame, keeping its size; a window
 * without a parent is left alone.
 */
#include "platform/widgets/WindowPlacement.h"

#include <QWidget>

namespace kv::platform {

void centreOnOwner(QWidget* window) {
    const QWidget* owner = window->parentWidget();
    if (!owner)
        return;
    QRect r = window->frameGeometry();
    r.moveCenter(owner->window()->frameGeometry().center());
    window->move(r.topLeft());
}

}  // namespace kv::platform
