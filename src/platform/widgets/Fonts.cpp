/*
 * Builds the program's pixel-sized fonts from ordered family lists, so the second family is used
 * where the first is not installed.
 */
#include "platform/widgets/Fonts.h"

#include <QStringList>

namespace kv::platform {

namespace {
QFont make(const QStringList& families, int pixelSize, bool bold) {
    QFont f;
    f.setFamilies(families);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}
}  // namespace

QFont uiFont(int pixelSize, bool bold) {
    return make({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}, pixelSize,
                bold);
}

QFont arialFont(int pixelSize, bool bold) {
    return make({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}, pixelSize,
                bold);
}

QFont fixedFont(int pixelSize, bool bold) {
    QFont f = make({QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")},
                   pixelSize, bold);
    // The style hint and fixed pitch ask for a monospaced face even when neither listed family is
    // found.
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    return f;
}

}  // namespace kv::platform
