// Prepares and changes the state directory of the emulated STM32 bootloader.
#include "emulatorstate.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace {

const char *const usage =
    "usage: stm32-dfu-state prepare DIR [--serial HEX] [--otp-type N | --blank-otp]\n"
    "                               [--firmware-revision REV [--firmware-type N] [--firmware-size BYTES]\n"
    "                                | --firmware-file FILE | --erased-flash] [--unplugged]\n"
    "       stm32-dfu-state set DIR SWITCH [VALUE]\n"
    "       stm32-dfu-state clear DIR SWITCH\n"
    "       stm32-dfu-state plug DIR [--after-ms N]\n"
    "       stm32-dfu-state unplug DIR\n"
    "       stm32-dfu-state errors DIR\n"
    "switches: otp-stalls, unplug-after-download-blocks N, unplug-after-upload-blocks N,\n"
    "          erase-ms N, realistic-timing, replug-delay-ms N, second-device SERIAL,\n"
    "          no-access [LIBUSB_ERROR_NAME], stops-answering\n";

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

int fail(const QString &message)
{
    err() << "stm32-dfu-state: " << message << '\n';
    return 1;
}

bool readNumber(const QCommandLineParser &parser, const QString &option, int &value)
{
    bool ok = true;
    if (parser.isSet(option))
        value = parser.value(option).toInt(&ok, 0);
    return ok;
}

int prepare(const QCommandLineParser &parser, const EmulatorState &state)
{
    EmulatedDevice device;
    int firmwareSize = 224 * 1024;
    if (parser.isSet(QStringLiteral("serial")))
        device.serial = parser.value(QStringLiteral("serial"));
    if (!readNumber(parser, QStringLiteral("otp-type"), device.otpProductType)
        || !readNumber(parser, QStringLiteral("firmware-size"), firmwareSize))
        return fail(QStringLiteral("not a number"));
    if (parser.isSet(QStringLiteral("blank-otp")))
        device.otpProductType = -1;
    int firmwareType = device.otpProductType < 0 ? 140 : device.otpProductType;
    if (!readNumber(parser, QStringLiteral("firmware-type"), firmwareType))
        return fail(QStringLiteral("not a number"));
    device.plugged = !parser.isSet(QStringLiteral("unplugged"));

    if (parser.isSet(QStringLiteral("firmware-file"))) {
        QFile file(parser.value(QStringLiteral("firmware-file")));
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read ") + file.fileName());
        device.firmware = file.readAll();
    } else if (!parser.isSet(QStringLiteral("erased-flash"))) {
        const QString revision = parser.isSet(QStringLiteral("firmware-revision"))
                                     ? parser.value(QStringLiteral("firmware-revision"))
                                     : QStringLiteral("D2");
        device.firmware = EmulatorState::firmwareImage(firmwareType, revision, firmwareSize);
        if (device.firmware.isEmpty())
            return fail(QStringLiteral("cannot lay out firmware %1 of %2 bytes").arg(revision).arg(firmwareSize));
    }
    return state.prepare(device) ? 0 : fail(QStringLiteral("cannot prepare ") + state.directory());
}

int changeSwitch(const QStringList &arguments, const EmulatorState &state)
{
    EmulatorState::Switch which;
    if (arguments.size() < 3 || !EmulatorState::switchByName(arguments.at(2), which))
        return fail(QStringLiteral("unknown switch\n") + QLatin1String(usage));
    if (arguments.at(0) == QLatin1String("clear")) {
        state.clearSwitch(which);
        return 0;
    }
    return state.setSwitch(which, arguments.value(3)) ? 0 : fail(QStringLiteral("cannot write the switch"));
}

int printErrors(const EmulatorState &state)
{
    const QStringList errors = state.errors();
    QTextStream out(stdout);
    for (const QString &line : errors)
        out << line << '\n';
    return errors.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QStringList valueOptions = {
        QStringLiteral("serial"),        QStringLiteral("otp-type"),      QStringLiteral("firmware-revision"),
        QStringLiteral("firmware-type"), QStringLiteral("firmware-size"), QStringLiteral("firmware-file"),
        QStringLiteral("after-ms"),
    };
    for (const QString &name : valueOptions)
        parser.addOption(QCommandLineOption(name, QString(), QStringLiteral("value")));
    for (const char *name : {"blank-otp", "erased-flash", "unplugged"})
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));
    parser.addPositionalArgument(QStringLiteral("command"), QString());
    if (!parser.parse(app.arguments()))
        return fail(parser.errorText() + QLatin1Char('\n') + QLatin1String(usage));

    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() < 2)
        return fail(QLatin1String(usage));
    const QString command = arguments.at(0);
    const EmulatorState state(arguments.at(1));
    if (command == QLatin1String("prepare"))
        return prepare(parser, state);
    if (command == QLatin1String("set") || command == QLatin1String("clear"))
        return changeSwitch(arguments, state);
    if (command == QLatin1String("plug")) {
        int afterMs = 0;
        if (!readNumber(parser, QStringLiteral("after-ms"), afterMs))
            return fail(QStringLiteral("not a number"));
        return state.plug(afterMs) ? 0 : fail(QStringLiteral("cannot plug in"));
    }
    if (command == QLatin1String("unplug")) {
        state.unplug();
        return 0;
    }
    if (command == QLatin1String("errors"))
        return printErrors(state);
    return fail(QStringLiteral("unknown command ") + command + QLatin1Char('\n') + QLatin1String(usage));
}
