#pragma once

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects every Qt message logged while it exists, from any thread, so that tests can
// compare log lines to the letter.
class MessageCapture
{
public:
    struct Message
    {
        QtMsgType type;
        QString text;
    };

    MessageCapture()
    {
        current() = this;
        previous = qInstallMessageHandler(&MessageCapture::handle);
    }

    ~MessageCapture()
    {
        qInstallMessageHandler(previous);
        current() = nullptr;
    }

    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;

    QList<Message> messages() const
    {
        QMutexLocker locker(&mutex);
        return captured;
    }

    // The texts of all messages, or of those of one type.
    QStringList texts() const
    {
        QStringList result;
        for (const Message &m : messages())
            result << m.text;
        return result;
    }

    QStringList texts(QtMsgType type) const
    {
        QStringList result;
        for (const Message &m : messages()) {
            if (m.type == type)
                result << m.text;
        }
        return result;
    }

    void clear()
    {
        QMutexLocker locker(&mutex);
        captured.clear();
    }

private:
    static MessageCapture *&current()
    {
        static MessageCapture *instance = nullptr;
        return instance;
    }

    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (MessageCapture *self = current()) {
            QMutexLocker locker(&self->mutex);
            self->captured.append({type, text});
        }
    }

    mutable QMutex mutex;
    QList<Message> captured;
    QtMessageHandler previous = nullptr;
};
