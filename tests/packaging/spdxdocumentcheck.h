#pragma once

#include <QString>
#include <QStringList>

// Compares an SPDX 2.3 JSON document with the installation it describes: every regular file
// below root (but the document itself) is listed with its SHA-256, every listed file exists
// with that SHA-256, and every package names its version, supplier and licence. File names in
// the document are relative to root ("./usr/bin/x"). Returns one line per problem, none when
// they agree.
QStringList spdxDocumentProblems(const QString &documentPath, const QString &root);
