#include "testlog.h"

#include <QtTest>

QTEST_MAIN(TestLog)
