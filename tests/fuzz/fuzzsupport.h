#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// Each fuzz target defines this. libFuzzer calls it for every input it makes up; in a plain
// build the replay program calls it once for every stored input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);

namespace fuzz {

// The input without a copy: the buffer ends exactly where the input ends, so the
// sanitizer sees a decoder that reads past it.
QByteArray inputBytes(const uint8_t *data, size_t size);

// The input up to its first NUL, as the tool decodes text it reads (dfu-util's output,
// the layout file).
QString inputText(const QByteArray &bytes);

// Ends the process with the property's name when it does not hold; libFuzzer keeps the
// input that made it fail.
void require(bool holds, const char *property);

} // namespace fuzz
