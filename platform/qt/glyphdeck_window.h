#pragma once
// glyphdeck's keypad window on Qt: a menu bar over sixteen keys on the designed 4 x 4 grid, and
// the hidden staging edit. The client area fits the menu bar and the rows of keys in use.
// Sizes are device-independent pixels; Qt scales them on high-density screens, and the window
// grows with a desktop font larger than the designed one.
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <map>

#include "glyphdeck_form.h"
#include "keypad_ports.h"
#include "on_demand_key_descriptions.h"
#include "session_ports.h"

namespace gd::qt {

class GlyphdeckWindow : public QWidget, public glyphdeck::KeypadView, public KeyTextSource {
    Q_OBJECT
  public:
    explicit GlyphdeckWindow(QWidget* parent = nullptr);

    QPushButton* key(int number) const { return keys_.at(number - 1); } // 1-based
    QLineEdit* staging() const { return staging_; }
    QMenuBar* menuBar() const { return menuBar_; }
    QAction* menuAction(glyphdeck::MenuCommand command) const { return actions_.at(command); }
    bool menuAttached() const { return menuAttached_; }
    int rowsInUse() const { return rows_; }
    // The designed position, moved inside the screen where the screen is smaller.
    void moveToDesignedPosition();

    // KeypadView
    std::u16string keyCaption(int key) const override;
    void setKeyCaption(int key, const std::u16string& caption) override;
    void setKeyVisible(int key, bool visible) override;
    glyphdeck::KeypadHeight height() const override;
    void setHeight(glyphdeck::KeypadHeight height) override;
    void detachMenu() override;
    void close() override { QWidget::close(); }

    // KeyTextSource: what a key types is its caption.
    std::u16string keyText(int key) const override { return keyCaption(key); }

  signals:
    void keyClicked(int number);
    void menuCommand(glyphdeck::MenuCommand command);
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildMenuBar();
    void fitToRows();

    double scale_; // the desktop font's, fixed when the window is built
    QMenuBar* menuBar_;
    QWidget* keyArea_;
    std::array<QPushButton*, glyphdeck::kKeyCount> keys_{};
    std::array<QString, glyphdeck::kKeyCount> captions_;
    OnDemandKeyDescriptions descriptions_;
    QLineEdit* staging_;
    std::map<glyphdeck::MenuCommand, QAction*> actions_;
    bool menuAttached_ = true;
    int rows_ = glyphdeck::kRowCount;
};

// What a key's face shows for its caption, by the access-key rule Windows buttons follow: "a&b"
// shows "ab" (b underlined), "&&" shows "&", a lone "&" at the end shows nothing.
QString keyFaceText(const QString& caption);

} // namespace gd::qt
