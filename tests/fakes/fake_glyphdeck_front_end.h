/*
 * Stands in for the keypad's window and its dialogs, so the program logic can run without a
 * screen. The view keeps the last value set for each property, to be read back by the logic or a
 * test. The dialogs append what they are asked to show to one list, in order, and return at once
 * with answers a test has set beforehand.
 */
#pragma once
// A keypad window and dialogs that record what the program logic does to them.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "keypad_ports.h"

namespace gd::glyphdeck::test {

class FakeView : public KeypadView {
  public:
    FakeView() {
        visible.fill(true); // as designed: sixteen keys, no texts
    }
    // Keys count from 1 and the arrays from 0: key 1 is at(0), key 16 is at(15).
    std::u16string keyCaption(int key) const override { return captions.at(key - 1); }
    void setKeyCaption(int key, const std::u16string& caption) override {
        captions.at(key - 1) = caption;
    }
    // Key 0 or a key above kKeyCount makes at() throw instead of writing outside the array.
    void setKeyVisible(int key, bool shown) override { visible.at(key - 1) = shown; }
    KeypadHeight height() const override { return currentHeight; }
    void setHeight(KeypadHeight h) override { currentHeight = h; }
    void detachMenu() override { menuAttached = false; }
    void close() override { closed = true; }

    KeyTexts captions;
    std::array<bool, kKeyCount> visible{};
    KeypadHeight currentHeight{196, 4}; // designed: no load yet
    bool menuAttached = true;
    bool closed = false;
};

struct Shown {
    enum class Kind { MessageBox, Message, MessageDialog, Question } kind;
    std::u16string text;
    std::u16string caption; // MessageBox only
    // Lets a test compare a recorded entry, or the whole list, with the expected one; kind, text
    // and caption must all match.
    bool operator==(const Shown&) const = default;
};

class FakeDialogs : public KeypadDialogs {
  public:
    void showMessageBox(const std::u16string& text, const std::u16string& caption) override {
        // Recorded before the action below runs, so a box that the action opens comes after this
        // one in the list.
        shown.push_back({Shown::Kind::MessageBox, text, caption});
        if (whileBoxIsUp) {
            // Emptied before the call: a further message box opened by the action does not start
            // it again, and the action may set a new one for the next box.
            auto action = std::exchange(whileBoxIsUp, nullptr);
            action();
        }
    }
    void showMessage(const std::u16string& text) override {
        shown.push_back({Shown::Kind::Message, text, {}});
    }
    void showMessageDialog(const std::u16string& text) override {
        shown.push_back({Shown::Kind::MessageDialog, text, {}});
    }
    bool askYesNoAt(const std::u16string& text, ScreenPoint topLeft) override {
        shown.push_back({Shown::Kind::Question, text, {}});
        // Holds the position of the latest question only; nullopt means none was asked.
        questionAt = topLeft;
        return answerYes;
    }
    std::optional<std::u16string> chooseFileToOpen(const FileFilter& filter) override {
        filterAsked = std::string(filter.description) + "|" + filter.pattern;
        return fileToChoose;
    }

    std::vector<Shown> shown;
    bool answerYes = false;
    std::optional<ScreenPoint> questionAt;
    // Left at nullopt, the chooser answers that no file was chosen.
    std::optional<std::u16string> fileToChoose;
    std::string filterAsked;
    // Runs once, while the next message box is up (its own event loop serves the program).
    std::function<void()> whileBoxIsUp;
};

} // namespace gd::glyphdeck::test
