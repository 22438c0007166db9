#include "dfutestsupport.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>

#include <vector>

namespace {

// The test classes share this process. Results written to a file ("-o name,format") would
// have each class overwrite the one before, so each gets its own file, numbered before the
// extension; the Windows test run reads its results from files only.
class ClassArguments
{
public:
    ClassArguments(int argc, char *argv[], int classNumber)
    {
        for (int i = 0; i < argc; ++i) {
            QByteArray argument(argv[i]);
            if (i > 0 && QByteArray(argv[i - 1]) == "-o")
                argument = numbered(argument, classNumber);
            storage << argument;
        }
        for (QByteArray &argument : storage)
            pointers.push_back(argument.data());
    }

    int count() const { return int(pointers.size()); }
    char **values() { return pointers.data(); }

private:
    static QByteArray numbered(const QByteArray &output, int classNumber)
    {
        const int comma = output.lastIndexOf(',');
        const QByteArray file = comma < 0 ? output : output.left(comma);
        if (file == "-")
            return output;
        const int dot = file.lastIndexOf('.');
        const QByteArray number = '.' + QByteArray::number(classNumber);
        const QByteArray renamed = dot < 0 ? file + number : file.left(dot) + number + file.mid(dot);
        return comma < 0 ? renamed : renamed + output.mid(comma);
    }

    QList<QByteArray> storage;
    std::vector<char *> pointers;
};

int runClass(int (*run)(int, char **), int argc, char *argv[], int classNumber)
{
    ClassArguments arguments(argc, argv, classNumber);
    return run(arguments.count(), arguments.values());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int failures = 0;
    failures += runClass(runDfuRunnerTests, argc, argv, 1);
    failures += runClass(runDfuListTests, argc, argv, 2);
    failures += runClass(runDfuOperationsTests, argc, argv, 3);
#ifndef Q_OS_WIN
    // The simulator is a bash script, which the Windows test run has no shell for.
    failures += runClass(runSimulatorTests, argc, argv, 4);
    failures += runClass(runSimulatorScriptTests, argc, argv, 5);
#endif
    return failures;
}
