#pragma once
// Gives a window's keys their tooltips and screen-reader names when they are first needed: a
// tooltip asked for, or a screen reader connecting (or already connected). Until then no
// character name is looked up: ICU's name data is most of what those descriptions cost, in
// start-up time and in memory, and the first frame shows none of it.
//
//   OnDemandKeyDescriptions descriptions;
//   descriptions.set(button, [](const CharacterNameSource& names) { return describeKey(...); });
#include <QAccessible>
#include <QObject>
#include <QPushButton>
#include <functional>
#include <memory>
#include <vector>

#include "character_names.h"
#include "key_description.h"

namespace gd::qt {

class OnDemandKeyDescriptions final : public QObject, private QAccessible::ActivationObserver {
  public:
    using Describe = std::function<KeyDescription(const CharacterNameSource& names)>;

    OnDemandKeyDescriptions();
    ~OnDemandKeyDescriptions() override;

    // What key tells about itself from now on: at once when descriptions were needed before,
    // otherwise when they first are.
    void set(QPushButton* key, Describe describe);

  private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void accessibilityActiveChanged(bool active) override;
    void describeAll();
    void apply(QPushButton& key, const Describe& describe);

    std::vector<std::pair<QPushButton*, Describe>> pending_;
    std::unique_ptr<CharacterNameSource> names_; // made when first needed
};

} // namespace gd::qt
