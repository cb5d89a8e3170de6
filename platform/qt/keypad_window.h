#pragma once
// A keypad window built from a form description: push-button keys at their designed places,
// a fixed client size, and a hidden staging edit that is never shown and never takes the focus.
// Sizes are device-independent pixels; Qt scales them on high-density screens.
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

#include "on_demand_key_descriptions.h"
#include "session_ports.h"

namespace gd::qt {

struct KeySpec {
    QString name; // object name, "Button1" ...
    QRect bounds;
    QString caption;
    OnDemandKeyDescriptions::Describe describe; // its tooltip and what screen readers say
};

struct KeypadLayout {
    QString caption;
    QSize clientSize;
    std::vector<KeySpec> keys; // key n is keys[n - 1]; tab order follows
    QRect stagingBounds;
    QString stagingText;
    int keyPointSize = 14; // big enough to tell ı from i at a glance
};

class KeypadWindow : public QWidget, public KeyTextSource {
    Q_OBJECT
  public:
    explicit KeypadWindow(const KeypadLayout& layout, QWidget* parent = nullptr);

    int keyCount() const { return static_cast<int>(keys_.size()); }
    QPushButton* key(int number) const { return keys_.at(number - 1); } // 1-based
    QLineEdit* staging() const { return staging_; }
    std::u16string keyText(int number) const override {
        return key(number)->text().toStdU16String();
    }

  signals:
    void keyClicked(int number);

  private:
    std::vector<QPushButton*> keys_;
    QLineEdit* staging_;
    OnDemandKeyDescriptions descriptions_;
};

} // namespace gd::qt
