#pragma once

#include <QByteArray>
#include <QString>

// Gives back the memory pages that reading a carried file (a resource stored uncompressed
// in the program) brought in, once nothing needs them any more: they stay in the program
// file and are read again should the resource be read again.
void releaseResourcePages(const QString &resourcePath);

// A carried file's bytes: where they lie in the program when it is stored uncompressed, so
// nothing is copied; uncompressed into a copy otherwise. Null for a path that names none.
QByteArray carriedBytes(const QString &resourcePath);
