#include "app/platformcheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>
#include <QStringList>
#include <QtGui/qtguiglobal.h>

#ifdef Q_OS_WIN

// The plugin lies beside the program and Windows always has a screen.
PlatformCheck::PlatformCheck(int, char **) {}

PlatformCheck::~PlatformCheck() = default;

void PlatformCheck::release() {}

#else

namespace {

// Qt takes the platform from "-platform NAME[:options]", else from QT_QPA_PLATFORM, else its
// build default; a value may list several names separated by semicolons, tried in turn.
QStringList requestedPlatforms(int argc, char **argv)
{
    QString value = QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM"));
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0)
            value = QString::fromLocal8Bit(argv[i + 1]);
    }
    if (value.isEmpty())
        value = QStringLiteral(QT_QPA_DEFAULT_PLATFORM_NAME);
    QStringList names;
    for (const QString &entry : value.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        names << entry.section(QLatin1Char(':'), 0, 0);
    return names;
}

QStringList pluginFolders(const char *program)
{
    QStringList folders;
    const QString platformPluginPath = QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM_PLUGIN_PATH"));
    if (!platformPluginPath.isEmpty())
        folders << platformPluginPath;
    for (const QString &path : QCoreApplication::libraryPaths())
        folders << path + QStringLiteral("/platforms");
    if (program)
        folders << QFileInfo(QString::fromLocal8Bit(program)).absolutePath() + QStringLiteral("/platforms");
    return folders;
}

bool pluginNamed(const QJsonObject &metaData, const QString &name)
{
    const QJsonArray keys =
        metaData.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("Keys")).toArray();
    for (const QJsonValue &key : keys) {
        if (key.toString().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Loading the plugin here also finds a library it needs that is missing; it stays loaded
// for Qt, which would load it next.
QString pluginProblem(const QString &name, const char *program)
{
    for (const QStaticPlugin &plugin : QPluginLoader::staticPlugins()) {
        if (pluginNamed(plugin.metaData(), name))
            return QString();
    }
    for (const QString &folder : pluginFolders(program)) {
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files);
        for (const QFileInfo &file : files) {
            if (!QLibrary::isLibrary(file.fileName()))
                continue;
            QPluginLoader loader(file.absoluteFilePath());
            if (!pluginNamed(loader.metaData(), name))
                continue;
            if (!loader.load())
                return QStringLiteral("Qt platform plugin \"%1\" cannot be loaded: %2").arg(name, loader.errorString());
            return QString();
        }
    }
    return QStringLiteral("Qt platform plugin \"%1\" is missing: set QT_QPA_PLATFORM to an installed one").arg(name);
}

using XcbConnect = void *(*)(const char *, int *);
using XcbHasError = int (*)(void *);
using XcbDisconnect = void (*)(void *);

} // namespace

// The xcb plugin aborts when it cannot reach the display; asking libxcb, which that plugin
// is built on, tells beforehand.
PlatformCheck::PlatformCheck(int argc, char **argv)
{
    const char *program = argc > 0 ? argv[0] : nullptr;
    bool xcb = false;
    for (const QString &name : requestedPlatforms(argc, argv)) {
        const QString problem = pluginProblem(name, program);
        if (problem.isEmpty()) {
            xcb = name.compare(QStringLiteral("xcb"), Qt::CaseInsensitive) == 0;
            cause.clear();
            break;
        }
        if (cause.isEmpty())
            cause = problem;
    }
    if (!cause.isEmpty() || !xcb)
        return;

    const QByteArray displayName = qgetenv("DISPLAY");
    if (displayName.isEmpty()) {
        cause = QStringLiteral("No display: set DISPLAY or QT_QPA_PLATFORM");
        return;
    }
    QLibrary library(QStringLiteral("xcb"), 1);
    const auto connect = reinterpret_cast<XcbConnect>(library.resolve("xcb_connect"));
    const auto hasError = reinterpret_cast<XcbHasError>(library.resolve("xcb_connection_has_error"));
    disconnect = reinterpret_cast<XcbDisconnect>(library.resolve("xcb_disconnect"));
    if (!connect || !hasError || !disconnect)
        return;
    display = connect(displayName.constData(), nullptr);
    if (hasError(display) != 0) {
        release();
        cause = QStringLiteral("No display: cannot connect to \"%1\"; set DISPLAY or QT_QPA_PLATFORM")
                    .arg(QString::fromLocal8Bit(displayName));
    }
}

PlatformCheck::~PlatformCheck()
{
    release();
}

void PlatformCheck::release()
{
    if (display)
        disconnect(display);
    display = nullptr;
}

#endif
