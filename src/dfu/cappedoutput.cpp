#include "dfu/cappedoutput.h"

CappedOutput::CappedOutput(int limit)
    : limit(limit)
{}

void CappedOutput::append(const QByteArray &more)
{
    const int room = limit - bytes.size();
    if (more.size() <= room) {
        bytes += more;
        return;
    }
    bytes += more.left(room);
    dropped += more.size() - room;
}
