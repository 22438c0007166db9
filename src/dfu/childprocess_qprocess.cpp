#include "dfu/childprocess.h"

struct ChildProcess::Impl
{
    QProcess process;
};

ChildProcess::ChildProcess()
    : impl(std::make_unique<Impl>())
{}

ChildProcess::~ChildProcess()
{
    if (isRunning()) {
        kill();
        waitForFinished(-1);
    }
}

bool ChildProcess::start(const QString &program, const QStringList &arguments)
{
    impl->process.start(program, arguments, QIODevice::ReadWrite);
    return impl->process.waitForStarted(-1);
}

QString ChildProcess::errorString() const
{
    return impl->process.errorString();
}

bool ChildProcess::isRunning() const
{
    return impl->process.state() != QProcess::NotRunning;
}

void ChildProcess::waitForActivity(int ms)
{
    // waitForReadyRead returns at once once the child has closed its standard output;
    // standard error is buffered by the process meanwhile.
    if (!impl->process.waitForReadyRead(ms) && isRunning())
        impl->process.waitForFinished(ms);
}

// QProcess reads both channels while it waits.
void ChildProcess::waitForEnd(int ms)
{
    impl->process.waitForFinished(ms);
}

bool ChildProcess::waitForFinished(int ms)
{
    return impl->process.waitForFinished(ms);
}

void ChildProcess::terminate()
{
    impl->process.terminate();
}

void ChildProcess::kill()
{
    impl->process.kill();
}

QByteArray ChildProcess::takeStandardOutput()
{
    return impl->process.readAllStandardOutput();
}

QByteArray ChildProcess::takeStandardError()
{
    return impl->process.readAllStandardError();
}

QProcess::ExitStatus ChildProcess::exitStatus() const
{
    return impl->process.exitStatus();
}

int ChildProcess::exitCode() const
{
    return impl->process.exitCode();
}
