/*
 * Keeps the entries as radio buttons in one exclusive QButtonGroup, each registered under its
 * position, so a button's group id is its index and the group's checked id is the selected index,
 * -1 when none. Buttons go into a vertical layout above a trailing stretch, and each carries its
 * id and its unescaped text as dynamic properties.
 */
#include "platform/widgets/RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kv::platform {

namespace {
const char* const kIdProperty = "kvId";
const char* const kTextProperty = "kvText";
}  // namespace

RadioGroup::RadioGroup(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(6, 4, 6, 4);
    layout_->setSpacing(2);
    layout_->addStretch();
    group_->setExclusive(true);
    // idClicked carries the group id, which is the button's position, so itemClicked receives the
    // index.
    connect(group_, &QButtonGroup::idClicked, this, &RadioGroup::itemClicked);
}

void RadioGroup::clear() {
    const QList<QAbstractButton*> buttons = group_->buttons();
    for (QAbstractButton* b : buttons) {
        group_->removeButton(b);
        delete b;
    }
}

void RadioGroup::addItem(const QString& text, int id) {
    // "&" would make a shortcut of the next letter; the entry shows as it is named.
    auto* b = new QRadioButton(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")), this);
    b->setProperty(kIdProperty, id);
    b->setProperty(kTextProperty, text);
    // count() is read before the add, so the first button gets id 0 and the next 1; after clear()
    // the ids start at 0 again.
    group_->addButton(b, count());
    // Inserts before the stretch added in the constructor, which stays last.
    layout_->insertWidget(layout_->count() - 1, b);
}

int RadioGroup::count() const {
    return int(group_->buttons().size());
}

int RadioGroup::itemIndex() const {
    return group_->checkedId();
}

void RadioGroup::setItemIndex(int index) {
    if (QAbstractButton* b = group_->button(index)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; lift that to check none.
    if (QAbstractButton* c = group_->checkedButton()) {
        group_->setExclusive(false);
        c->setChecked(false);
        group_->setExclusive(true);
    }
}

QString RadioGroup::itemText(int index) const {
    const QAbstractButton* b = group_->button(index);
    return b ? b->property(kTextProperty).toString() : QString();
}

int RadioGroup::itemId(int index) const {
    const QAbstractButton* b = group_->button(index);
    return b ? b->property(kIdProperty).toInt() : 0;
}

}  // namespace kv::platform
