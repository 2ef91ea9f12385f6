#include "common/PathGlobals.h"

#include "common/TextOps.h"

#include <QDir>
#include <QFileInfo>

QString ExeDir;
QString AviFileName;
QString IniFileName;
QString GzFileName;
QString TxtFileName;

namespace {

QString WithTrailingSeparator(const QString& dir)
{
    return dir.endsWith(PathSeparator()) ? dir : dir + PathSeparator();
}

} // namespace

QChar PathSeparator()
{
#ifdef Q_OS_WIN
    return QLatin1Char('\\');
#else
    return QLatin1Char('/');
#endif
}

QString TempDirectory(const QString& tempValue, const QString& runtimeDir, const QString& exeDir)
{
    QString dir = TrimBlanksAndControls(tempValue);
#ifndef Q_OS_WIN
    if (dir.isEmpty() && !runtimeDir.isEmpty() && QFileInfo(runtimeDir).isDir()) {
        dir = runtimeDir;
    }
#else
    Q_UNUSED(runtimeDir);
#endif
    if (dir.isEmpty()) {
        dir = exeDir;
    }
    return WithTrailingSeparator(dir);
}

void SetPathGlobals(const QString& exeDirectory)
{
    ExeDir = WithTrailingSeparator(QDir::toNativeSeparators(exeDirectory));
    const QString tempDir = TempDirectory(qEnvironmentVariable("TEMP"),
                                          qEnvironmentVariable("XDG_RUNTIME_DIR"), ExeDir);
    AviFileName = ExeDir + QStringLiteral("DodaVA.Avi");
    GzFileName = tempDir + QStringLiteral("StreamZARO.Gz");
    TxtFileName = tempDir + QStringLiteral("StreamZARO.Txt");
    IniFileName = ExeDir + QStringLiteral("ZIzud.Ini");
}
