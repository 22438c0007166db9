#pragma once

#include <QString>

// Gives back the memory pages that reading a carried file (a resource stored uncompressed
// in the program) brought in, once nothing needs them any more: they stay in the program
// file and are read again should the resource be read again.
void releaseResourcePages(const QString &resourcePath);
