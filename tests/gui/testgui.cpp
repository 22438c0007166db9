#include "testgui.h"

#include <QtTest>

QTEST_MAIN(TestGui)
