// spdx-check DOCUMENT ROOT: exits with 0 when the SPDX document lists exactly the files below
// ROOT with their SHA-256 and names a licence for each package; else prints what differs.
#include "spdxdocumentcheck.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    QTextStream err(stderr);
    if (arguments.size() != 3) {
        err << "usage: spdx-check DOCUMENT ROOT\n";
        return 64;
    }
    const QStringList problems = spdxDocumentProblems(arguments.at(1), arguments.at(2));
    for (const QString &problem : problems)
        err << problem << '\n';
    return problems.isEmpty() ? 0 : 1;
}
