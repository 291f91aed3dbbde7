// The row of a dialog's two closing buttons: one that accepts and one that rejects, made with
// their captions and object names, connected to the dialog's accept and reject.
#pragma once

#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace kv::platform {

struct DialogButton {
    QString text;
    QString objectName;
};

struct DialogButtonRow {
    QPushButton* accept = nullptr;
    QPushButton* reject = nullptr;
    QHBoxLayout* layout = nullptr;  // not yet in any layout: the caller places it
};

enum class ButtonRowAlignment {
    Right,  // both buttons at the right end
    Apart,  // the accepting button at the left end, the rejecting one at the right end
};

// autoDefault false keeps Enter from pressing a button while the dialog's edits use it.
DialogButtonRow makeDialogButtonRow(QDialog* dialog, const DialogButton& accept,
                                    const DialogButton& reject,
                                    ButtonRowAlignment alignment = ButtonRowAlignment::Right,
                                    bool autoDefault = true);

}  // namespace kv::platform
