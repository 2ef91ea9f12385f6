/*
 * Drives another program's windows through the xdotool command. Each call runs xdotool once and
 * waits up to five seconds for it. FindWindow repeats the search until a window appears or the
 * time runs out, while IsShowing searches only once.
 */
#include "Desktop.h"

#include <QProcess>
#include <QTest>

namespace {

// Runs xdotool; true when it succeeded, with its standard output in output.
bool Xdotool(const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    // A call counts as a success only when xdotool finishes in time, exits normally and returns 0.
    // Its output is read even when the call fails.
    const bool done = xdotool.waitForFinished(5000) &&
                      xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
    if (output) {
        *output = xdotool.readAllStandardOutput();
    }
    return done;
}

unsigned long FirstWindow(const QString& captionPattern)
{
    QByteArray found;
    Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
             captionPattern},
            &found);
    // The first id in the newline-separated list is taken. An empty or unreadable answer gives 0,
    // which callers treat as no window.
    return found.split('\n').value(0).toULong();
}

} // namespace

namespace Desktop {

unsigned long FindWindow(const QString& captionPattern, int timeoutMs)
{
    unsigned long window = 0;
    const bool found =
        QTest::qWaitFor([&] { return (window = FirstWindow(captionPattern)) != 0; }, timeoutMs);
    return found ? window : 0;
}

bool IsShowing(const QString& captionPattern)
{
    return FirstWindow(captionPattern) != 0;
}

bool Click(unsigned long window, int x, int y)
{
    return Xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"),
                    QString::number(window), QString::number(x), QString::number(y),
                    QStringLiteral("click"), QStringLiteral("1")});
}

bool PressReturn(unsigned long window)
{
    return Xdotool({QStringLiteral("windowfocus"), QString::number(window), QStringLiteral("key"),
                    QStringLiteral("Return")});
}

} // namespace Desktop
