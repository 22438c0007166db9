#pragma once

#include <QStringList>

// Gives back the resident pages of the code of loaded libraries that are needed only now
// and then, such as a decoder: the pages stay in the library file and are read again the
// next time the code runs. A library is named by its file name, with or without the
// version that follows ".so" ("libjpeg.so" names "libjpeg.so.62"). Only the code is given
// back: a library's data holds what the loader wrote into it and would be lost.
void releaseLibraryCodePages(const QStringList &libraryNames);
