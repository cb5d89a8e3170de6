// The text field the latency cases type into. Every change of its text is printed at once as
// "<CLOCK_MONOTONIC ns> <text as UTF-8 hex>" ("-" when empty); "clear" on stdin empties it.
// "ready <window id>" comes first, once the window is shown.
#include <QApplication>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <string>

#include <time.h>
#include <unistd.h>

namespace {

long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

void printChange(const QString& text) {
    const long long t = monotonicNs();
    const QByteArray hex = text.toUtf8().toHex();
    std::printf("%lld %s\n", t, hex.isEmpty() ? "-" : hex.constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLineEdit field;
    field.setWindowTitle(QStringLiteral("bench target"));
    field.setFixedSize(420, 48);
    field.move(16, 16);
    QObject::connect(&field, &QLineEdit::textChanged, &printChange);

    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            app.quit();
            return;
        }
        if (std::string(buffer, static_cast<size_t>(got)).find("clear") != std::string::npos)
            field.clear();
    });

    field.show();
    QTimer::singleShot(0, [&] {
        std::printf("ready %llu\n", static_cast<unsigned long long>(field.winId()));
        std::fflush(stdout);
    });
    return app.exec();
}
