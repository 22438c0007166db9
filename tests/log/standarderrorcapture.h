#pragma once

#include <QByteArray>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

// Sends the process's standard error into a temporary file until finish().
class StandardErrorCapture
{
public:
    StandardErrorCapture()
    {
        std::fflush(stderr);
        if (file.open()) {
            saved = ::dup(STDERR_FILENO);
            ::dup2(file.handle(), STDERR_FILENO);
        }
    }

    ~StandardErrorCapture() { finish(); }

    StandardErrorCapture(const StandardErrorCapture &) = delete;
    StandardErrorCapture &operator=(const StandardErrorCapture &) = delete;

    QByteArray finish()
    {
        if (saved >= 0) {
            std::fflush(stderr);
            ::dup2(saved, STDERR_FILENO);
            ::close(saved);
            saved = -1;
            file.seek(0);
            captured = file.readAll();
        }
        return captured;
    }

private:
    QTemporaryFile file;
    int saved = -1;
    QByteArray captured;
};
