#include "statedirectory.h"

#include "statefiles.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

int processId()
{
#ifdef _WIN32
    return _getpid();
#else
    return ::getpid();
#endif
}

// Replaces the target at once, also where rename() refuses an existing target (Windows).
void replaceFile(const std::string &from, const std::string &to)
{
#ifdef _WIN32
    MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING);
#else
    std::rename(from.c_str(), to.c_str());
#endif
}

} // namespace

StateDirectory::StateDirectory(std::string root)
    : root(std::move(root))
{}

StateDirectory StateDirectory::fromEnvironment()
{
    const char *value = std::getenv(statefiles::directoryVariable);
    return StateDirectory(value ? value : "");
}

std::string StateDirectory::path(const char *name) const
{
    return root + "/" + name;
}

bool StateDirectory::exists(const char *name) const
{
    struct stat info;
    return valid() && ::stat(path(name).c_str(), &info) == 0;
}

std::string StateDirectory::readText(const char *name) const
{
    if (!valid())
        return {};
    std::ifstream in(path(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string result = text.str();
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' || result.back() == ' '))
        result.pop_back();
    return result;
}

void StateDirectory::writeText(const char *name, const std::string &text) const
{
    const std::string target = path(name);
    const std::string temporary = target + ".tmp" + std::to_string(processId());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
    }
    replaceFile(temporary, target);
}

void StateDirectory::remove(const char *name) const
{
    if (valid())
        std::remove(path(name).c_str());
}

long StateDirectory::readNumber(const char *name, long fallback) const
{
    const std::string text = readText(name);
    if (text.empty())
        return fallback;
    char *end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return *end == '\0' ? value : fallback;
}

std::string StateDirectory::presentToken() const
{
    if (!exists(statefiles::plugged))
        return {};
    std::string token = readText(statefiles::plugged);
    char *end = nullptr;
    const long long from = std::strtoll(token.c_str(), &end, 10);
    if (!token.empty() && *end == '\0' && from > nowMs())
        return {};
    return token.empty() ? std::string("0") : token;
}

std::string StateDirectory::serial() const
{
    return readText(statefiles::serial);
}

void StateDirectory::leaveBus(long returnAfterMs) const
{
    remove(statefiles::dfuState);
    if (returnAfterMs < 0)
        remove(statefiles::plugged);
    else
        writeText(statefiles::plugged, std::to_string(nowMs() + returnAfterMs));
}

bool StateDirectory::countDown(const char *name) const
{
    if (!exists(name))
        return false;
    const long left = readNumber(name, 0) - 1;
    if (left > 0) {
        writeText(name, std::to_string(left));
        return false;
    }
    remove(name);
    return true;
}

void StateDirectory::recordError(const std::string &text) const
{
    std::fprintf(stderr, "stm32-dfu-emulator: error: %s\n", text.c_str());
    if (!valid())
        return;
    std::ofstream out(path(statefiles::errors), std::ios::app);
    out << text << '\n';
}

int64_t StateDirectory::nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
