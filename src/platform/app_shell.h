// The application as a whole, as a long job shows it: its title and whether its windows are
// minimised.
//
// A folder run of scripts minimises the program, shows its progress in the title and restores
// the windows at the end. The program uses the Qt implementation, which acts on the visible
// top-level windows; tests install a fake that records the calls.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace orv {

class AppShell {
public:
    virtual ~AppShell() = default;
    // The application's title ("Orvantica" while no job changes it).
    virtual void setTitle(const QString& title) = 0;
    virtual QString title() const = 0;
    // Minimises every visible top-level window of the program.
    virtual void minimiseAll() = 0;
    // Shows the windows minimised by minimiseAll again as they were (normal or maximised).
    virtual void restoreAll() = 0;
};

// The Qt implementation. While its windows are minimised they carry the application's title, so
// that the task bar shows it; restoreAll gives each window its own caption back.
class QtAppShell final : public AppShell {
public:
    void setTitle(const QString& title) override;
    QString title() const override { return title_; }
    void minimiseAll() override;
    void restoreAll() override;

private:
    struct Minimised {
        QPointer<QWidget> window;
        QString caption;
        Qt::WindowStates state;
    };
    QString title_ = QStringLiteral("Orvantica");
    QList<Minimised> minimised_;
};

// The installed implementation (the Qt one unless another was installed).
AppShell& appShell();
// Installs `shell` (not owned; nullptr goes back to the Qt one) and returns the previous one.
AppShell* setAppShell(AppShell* shell);

} // namespace orv
