#pragma once

#include "device/deviceinfo.h"

#include <QByteArray>
#include <QDebug>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVector>

#include <functional>

using Details = QVector<QPair<QString, QString>>;
using StreamWriter = std::function<void(QDebug)>;
using ValidityCheck = std::function<bool(const QByteArray &)>;
Q_DECLARE_METATYPE(StreamWriter)
Q_DECLARE_METATYPE(ValidityCheck)
Q_DECLARE_METATYPE(FW_Info)
Q_DECLARE_METATYPE(DeviceInfo)

class TestDevice : public QObject
{
    Q_OBJECT

private slots:
    void productWordDecodes_data();
    void productWordDecodes();
    void productTypeLookups_data();
    void productTypeLookups();
    void productTypeByCode_data();
    void productTypeByCode();
    void tableRowsAreFoundByIdAndCode();
    void productTypeOnStandardStream_data();
    void productTypeOnStandardStream();
    void debugStreamWritesItemsUnquoted_data();
    void debugStreamWritesItemsUnquoted();
    void defaultRecords();

    void parseOtpInfo_data();
    void parseOtpInfo();
    void otpInfoText_data();
    void otpInfoText();

    void parseFwInfo_data();
    void parseFwInfo();
    void readFwInfoString_data();
    void readFwInfoString();
    void fwInfoText_data();
    void fwInfoText();
    void deviceInfoText_data();
    void deviceInfoText();

    void readFiles_data();
    void readFiles();
    void carriedImageDecodes_data();
    void carriedImageDecodes();
    void desiredFwInfoReadsTheUnpackedImageOnce();

    void truncatedImages_data();
    void truncatedImages();
    void randomBytesKeepTheRecordsConsistent();
};
