/*
 * Builds a dialog's accept and reject buttons with their captions and object names, wires their
 * clicks to the dialog's accept and reject slots, and lays them out in one horizontal row that the
 * caller places.
 */
#include "platform/widgets/DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace kv::platform {

DialogButtonRow makeDialogButtonRow(QDialog* dialog, const DialogButton& accept,
                                    const DialogButton& reject, ButtonRowAlignment alignment,
                                    bool autoDefault) {
    DialogButtonRow row;
    row.accept = new QPushButton(accept.text, dialog);
    row.accept->setObjectName(accept.objectName);
    row.reject = new QPushButton(reject.text, dialog);
    row.reject->setObjectName(reject.objectName);
    if (!autoDefault) {
        for (QPushButton* b : {row.accept, row.reject})
            b->setAutoDefault(false);
    }
    QObject::connect(row.accept, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(row.reject, &QPushButton::clicked, dialog, &QDialog::reject);
    row.layout = new QHBoxLayout;
    // Right gives stretch, accept, reject; Apart gives accept, stretch, reject, which pushes the
    // two buttons to opposite ends.
    if (alignment == ButtonRowAlignment::Right)
        row.layout->addStretch();
    row.layout->addWidget(row.accept);
    if (alignment == ButtonRowAlignment::Apart)
        row.layout->addStretch();
    row.layout->addWidget(row.reject);
    return row;
}

}  // namespace kv::platform
