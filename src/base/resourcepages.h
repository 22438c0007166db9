#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Gives back the memory pages that reading carried files (resources, compressed or not,
// stored in the program) brought in, once nothing needs them any more: they stay in the
// program file and are read again should a resource be read again. All are looked up
// before any is given back: a look-up reads the resource tree, and the kernel maps the
// program's pages around each page read, given back or not.
void releaseResourcePages(const QStringList &resourcePaths);

// A carried file's bytes: where they lie in the program when it is stored uncompressed, so
// nothing is copied; uncompressed into a copy otherwise. Null for a path that names none.
QByteArray carriedBytes(const QString &resourcePath);
