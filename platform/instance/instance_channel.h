#pragma once
// One running instance per program, reached through the session bus: the instance that runs
// owns the program's bus name and serves Press(n) (deliver key n, as a click on it would) and
// Show() (bring the keypad back); a second launch forwards its request there and exits.
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace gd::instance {

// The bus name, object path and interface of a program ("glyphdeck", "harfpad").
QString serviceName(const QString& program);
inline constexpr const char* kObjectPath = "/org/glyphdeck/Keypad";
inline constexpr const char* kInterface = "org.glyphdeck.Keypad";

class KeypadService final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.glyphdeck.Keypad")
  public:
    struct Handlers {
        int keyCount;                   // Press accepts 1..keyCount
        std::function<void(int)> press; // deliver key n
        std::function<void()> show;     // show the keypad window
    };

    // The service, once the program's name is ours; null, with the reason in whyNot, when the
    // session bus is out of reach or another instance holds the name.
    static std::unique_ptr<KeypadService> claim(const QString& program, Handlers handlers,
                                                QString& whyNot);
    ~KeypadService() override;

  public slots:
    Q_SCRIPTABLE void Press(int key);
    Q_SCRIPTABLE void Show();

  private:
    KeypadService(QString service, Handlers handlers);

    QString service_;
    Handlers handlers_;
};

enum class Forwarded { Done, NotRunning, Refused };
struct ForwardResult {
    Forwarded outcome;
    QString message; // why, when not Done
};

// Asks the running instance to deliver key n, or to show its keypad; waits for its answer.
ForwardResult forwardPress(const QString& program, int key);
ForwardResult forwardShow(const QString& program);

} // namespace gd::instance
