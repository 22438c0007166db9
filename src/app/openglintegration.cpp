#include "app/openglintegration.h"

#include <QByteArray>
#include <QtGlobal>

namespace {
const char *const variable = "QT_XCB_GL_INTEGRATION";
}

OpenGlIntegrationOff::OpenGlIntegrationOff()
{
    if (!qEnvironmentVariableIsSet(variable))
        changed = qputenv(variable, QByteArrayLiteral("none"));
}

void OpenGlIntegrationOff::restore()
{
    if (changed)
        qunsetenv(variable);
    changed = false;
}
