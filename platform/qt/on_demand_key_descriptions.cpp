#include "on_demand_key_descriptions.h"

#include <QEvent>
#include <algorithm>

#include "icu_character_names.h"

namespace gd::qt {

OnDemandKeyDescriptions::OnDemandKeyDescriptions() {
    if (QAccessible::isActive())
        names_ = std::make_unique<IcuCharacterNames>();
    QAccessible::installActivationObserver(this);
}

OnDemandKeyDescriptions::~OnDemandKeyDescriptions() {
    QAccessible::removeActivationObserver(this);
}

void OnDemandKeyDescriptions::set(QPushButton* key, Describe describe) {
    if (names_) {
        apply(*key, describe);
        return;
    }
    const auto known = std::find_if(pending_.begin(), pending_.end(),
                                    [key](const auto& entry) { return entry.first == key; });
    if (known != pending_.end()) {
        known->second = std::move(describe);
        return;
    }
    key->installEventFilter(this);
    pending_.emplace_back(key, std::move(describe));
}

bool OnDemandKeyDescriptions::eventFilter(QObject*, QEvent* event) {
    // Before the key itself handles the event, so that the tooltip shown is the full one.
    if (event->type() == QEvent::ToolTip)
        describeAll();
    return false;
}

void OnDemandKeyDescriptions::accessibilityActiveChanged(bool active) {
    if (active)
        describeAll();
}

void OnDemandKeyDescriptions::describeAll() {
    // Stays an activation observer until destroyed: Qt is going through its observers when one
    // of them is told of a screen reader, and taking one out then would skip the next.
    if (names_)
        return;
    names_ = std::make_unique<IcuCharacterNames>();
    for (const auto& [key, describe] : pending_) {
        key->removeEventFilter(this);
        apply(*key, describe);
    }
    pending_.clear();
}

void OnDemandKeyDescriptions::apply(QPushButton& key, const Describe& describe) {
    const KeyDescription description = describe(*names_);
    key.setToolTip(QString::fromStdString(description.toolTip));
    key.setAccessibleName(QString::fromStdString(description.name));
    key.setAccessibleDescription(QString::fromStdString(description.combination));
}

} // namespace gd::qt
