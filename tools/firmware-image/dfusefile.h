#pragma once

#include <QByteArray>

struct DfuseTarget
{
    quint16 vendorId = 0x0483;
    quint16 productId = 0xDF11;
    quint16 deviceRelease = 0xFFFF; // "any release", as ST's tools write it
    quint8 alternateSetting = 0;
    quint32 address = 0x08000000;
};

// Wraps one memory image into a DfuSe file (one target, one element) with its DFU suffix.
QByteArray buildDfuseFile(const QByteArray &image, const DfuseTarget &target);

// CRC-32 as the DFU suffix uses it: reflected 0xEDB88320, start 0xFFFFFFFF, no final inversion.
quint32 dfuCrc(const QByteArray &bytes);
