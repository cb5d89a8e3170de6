#pragma once
// Bounds the dialogs a widget test answers from a timer. The program waits in each dialog's own
// event loop, so an answer that does not take would hold the test until ctest gives up: a dialog
// still up after the bound is closed instead, and the test fails naming it.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <utility>

namespace gd::test {

class DialogWatchdog final : public QObject {
  public:
    // Ample beside the 10 ms a stand-in user takes to answer on a loaded machine, and far inside
    // QtTest's own limit for a test function.
    static constexpr std::chrono::seconds kBound{20};

    DialogWatchdog() {
        connect(&poll_, &QTimer::timeout, this, &DialogWatchdog::look);
        poll_.start(50);
    }

  private:
    void look() {
        seen_.removeIf([](const auto& entry) { return entry.first.isNull(); });
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(widget);
            if (!dialog || !dialog->isVisible())
                continue;
            if (!stuck(dialog))
                continue;
            const QString what = QStringLiteral("%1 %2 \"%3\" was still up after %4 s; closed it")
                                     .arg(QString::fromLatin1(dialog->metaObject()->className()),
                                          dialog->objectName(), dialog->windowTitle())
                                     .arg(kBound.count());
            // After one stuck dialog the test has failed: later ones are closed at once.
            if (!tripped_)
                QTest::qFail(qPrintable(what), __FILE__, __LINE__);
            else
                qWarning("%s", qPrintable(what));
            tripped_ = true;
            dialog->reject();
        }
    }

    bool stuck(QDialog* dialog) {
        for (auto& [seen, deadline] : seen_)
            if (seen == dialog)
                return tripped_ || deadline.hasExpired();
        seen_.append({QPointer<QDialog>(dialog), QDeadlineTimer(kBound)});
        return tripped_;
    }

    QTimer poll_;
    QList<std::pair<QPointer<QDialog>, QDeadlineTimer>> seen_;
    bool tripped_ = false;
};

} // namespace gd::test
