#include "dfutestsupport.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// A command-line word names a test function of the class when it is one of its slots,
// with or without a ":data tag".
bool namesFunctionOf(const QObject &test, const QString &word)
{
    const QByteArray name = word.section(QLatin1Char(':'), 0, 0).toUtf8();
    return test.metaObject()->indexOfSlot(QMetaObject::normalizedSignature(name + "()")) >= 0;
}

bool namesAnyFunction(const std::vector<std::unique_ptr<QObject>> &tests, const QString &word)
{
    for (const auto &test : tests) {
        if (namesFunctionOf(*test, word))
            return true;
    }
    return false;
}

// Every class gets the options; the function names go to the class that has them, and a
// class none of whose functions is named is left out. With no function named, all run.
int runRouted(const std::vector<std::unique_ptr<QObject>> &tests, const QStringList &arguments)
{
    QStringList options{arguments.value(0)};
    QStringList functions;
    for (const QString &word : arguments.mid(1))
        (namesAnyFunction(tests, word) ? functions : options) << word;

    int failures = 0;
    for (const auto &test : tests) {
        QStringList own;
        for (const QString &word : functions) {
            if (namesFunctionOf(*test, word))
                own << word;
        }
        if (functions.isEmpty() || !own.isEmpty())
            failures += QTest::qExec(test.get(), options + own);
    }
    return failures;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::vector<std::unique_ptr<QObject>> tests;
    tests.push_back(makeDfuRunnerTest());
    tests.push_back(makeDfuListTest());
    tests.push_back(makeDfuOperationsTest());
    tests.push_back(makeSimulatorTest());
    tests.push_back(makeSimulatorScriptTest());
    return runRouted(tests, app.arguments());
}
