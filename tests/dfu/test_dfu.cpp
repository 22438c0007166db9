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

// The test classes share this process. Results written to a file ("-o name,format") would
// have each class overwrite the one before, so each gets its own file, numbered before the
// extension; the Windows test run reads its results from files only.
QString numberedOutput(const QString &output, int classNumber)
{
    const int comma = output.lastIndexOf(QLatin1Char(','));
    const QString file = comma < 0 ? output : output.left(comma);
    if (file == QLatin1String("-"))
        return output;
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    const QString number = QLatin1Char('.') + QString::number(classNumber);
    const QString renamed = dot < 0 ? file + number : file.left(dot) + number + file.mid(dot);
    return comma < 0 ? renamed : renamed + output.mid(comma);
}

QStringList optionsForClass(QStringList options, int classNumber)
{
    for (int i = 1; i < options.size(); ++i) {
        if (options.at(i - 1) == QLatin1String("-o"))
            options[i] = numberedOutput(options.at(i), classNumber);
    }
    return options;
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
    int classNumber = 0;
    for (const auto &test : tests) {
        ++classNumber;
        QStringList own;
        for (const QString &word : functions) {
            if (namesFunctionOf(*test, word))
                own << word;
        }
        if (functions.isEmpty() || !own.isEmpty())
            failures += QTest::qExec(test.get(), optionsForClass(options, classNumber) + own);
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
#ifndef Q_OS_WIN
    // The simulator is a bash script, which the Windows test run has no shell for.
    tests.push_back(makeSimulatorTest());
    tests.push_back(makeSimulatorScriptTest());
#endif
    return runRouted(tests, app.arguments());
}
