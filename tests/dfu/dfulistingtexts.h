#pragma once

#include <QString>

// What dfu-util 0.11 prints when it lists devices, for the listing's tests.

inline const char *const banner = "dfu-util 0.11\n\n"
                                  "Copyright 2005-2009 Weston Schmidt, Harald Welte and OpenMoko Inc.\n"
                                  "Copyright 2010-2021 Tormod Volden and Stefan Schmidt\n"
                                  "This program is Free Software and has ABSOLUTELY NO WARRANTY\n"
                                  "Please report bugs to http://sourceforge.net/p/dfu-util/tickets/\n\n";

inline const char *const altNames[] = {
    "@Internal Flash  /0x08000000/04*016Kg,01*064Kg,07*128Kg",
    "@Option Bytes  /0x1FFFC000/01*016 e",
    "@OTP Memory /0x1FFF7800/01*512 e,01*016 e",
    "@Device Feature/0xFFFF0000/01*004 e",
};

inline QString listLine(const QString &serialField, int alt,
                        const QString &head = QStringLiteral("Found DFU: [0483:df11] ver=2200"))
{
    return QStringLiteral("%1, devnum=7, cfg=1, intf=0, path=\"1-2\", alt=%2, name=\"%3\", %4\n")
        .arg(head)
        .arg(alt)
        .arg(QLatin1String(altNames[alt % 4]), serialField);
}

// The lines dfu-util prints for one bootloader: alternate settings from the highest down.
inline QString device(const QString &serial, int lines = 4)
{
    QString text;
    for (int alt = lines - 1; alt >= 0; --alt)
        text += listLine(QStringLiteral("serial=\"%1\"").arg(serial), alt);
    return text;
}

// Standard error of dfu-util 0.11 -l with the emulated bootloader's no-access switch, and
// with a second bootloader beside it.
inline const char *const noAccess =
    "dfu-util: Cannot open DFU device 0483:df11 found on devnum 7 (LIBUSB_ERROR_ACCESS)\n";
inline const char *const secondNoAccess =
    "dfu-util: Cannot open DFU device 0483:df11 found on devnum 8 (LIBUSB_ERROR_ACCESS)\n";
