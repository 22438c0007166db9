#include "app/sessionend.h"

void shutDownWithSession(QCoreApplication &, void (*)()) {}
