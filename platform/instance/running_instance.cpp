/*
 * Joins a program's main to the command line and bus halves of the single-instance scheme.
 * runCommandLine settles option launches before the program builds its own application object;
 * showRunningInstance and serve then decide whether this launch gives way or takes the bus name.
 */
#include "running_instance.h"

#include <QCoreApplication>

#include "instance_command.h"

namespace gd::instance {
std::optional<int> runCommandLine(int argc, char** argv, const char* program,
                                  std::span<const HotkeyEntry> table) {
    const InstanceCommand command =
        parseInstanceCommand(argc, argv, static_cast<int>(table.size()));
    // Returning before app is constructed matters: Qt allows one application object at a time, and
    // the caller still has to create its own.
    if (command.kind == InstanceCommand::Kind::None)
        return std::nullopt;
    // The bus wants an application object; a core one opens no window and no display.
    QCoreApplication app(argc, argv);
    return runInstanceCommand(command, program, table, stdout, stderr);
}

bool showRunningInstance(const char* program) {
    // NotRunning and Refused both give false.
    return forwardShow(QString::fromUtf8(program)).outcome == Forwarded::Done;
}

std::unique_ptr<KeypadService> serve(const char* program, int keyCount,
                                     std::function<void(int)> press, std::function<void()> show,
                                     const std::function<void(const QString&)>& trace) {
    QString whyNot;
    auto service = KeypadService::claim(QString::fromUtf8(program),
                                        {keyCount, std::move(press), std::move(show)}, whyNot);
    if (!service)
        trace(QStringLiteral("instance: not served: ") + whyNot);
    else
        trace(QStringLiteral("instance: serving ") + serviceName(QString::fromUtf8(program)));
    return service;
}

} // namespace gd::instance
