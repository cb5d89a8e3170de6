// A Qt text field as the application the user types into, the Qt twin of gtk_entry_target.py.
//
// Reports on stdout, one line each, flushed: "ready" once drawn, "focus in" / "focus out" as its
// window gains or loses the keyboard, and "text HEX SECONDS" with the field's whole content as
// UTF-8 in hex and the CLOCK_MONOTONIC time after every change. Run with QT_QPA_PLATFORM=wayland;
// the title is the first argument.
#include <QApplication>
#include <QLineEdit>
#include <QWindow>
#include <cstdio>
#include <ctime>

namespace {

void report(const QByteArray& line) {
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class Field final : public QLineEdit {
  protected:
    void paintEvent(QPaintEvent* event) override {
        QLineEdit::paintEvent(event);
        if (!drawn_) {
            drawn_ = true;
            report("ready");
        }
    }

  private:
    bool drawn_ = false;
};

// As Python's time.monotonic() prints it, so both fields' lines read alike.
QByteArray monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return QByteArray::number(double(now.tv_sec) + double(now.tv_nsec) / 1e9, 'f', 6);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Field field;
    field.setWindowTitle(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("Target"));
    field.resize(400, 80);
    QObject::connect(&field, &QLineEdit::textChanged, [](const QString& text) {
        report("text " + text.toUtf8().toHex() + ' ' + monotonicSeconds());
    });
    QObject::connect(&app, &QGuiApplication::focusWindowChanged,
                     [](QWindow* window) { report(window ? "focus in" : "focus out"); });
    field.show();
    return app.exec();
}
