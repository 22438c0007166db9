#pragma once

#include <QString>

#include <memory>

class QLockFile;

// Holds the lock that lets one instance of the tool run per user: two would find the same
// device, and a second download's erase would wipe what the first one wrote.
class InstanceLock
{
public:
    InstanceLock();
    ~InstanceLock();

    // Takes the lock, also over a lock left behind by an instance that is no longer running.
    // False only while another instance holds it: a lock that cannot be made at all (an
    // unwritable folder) is logged and does not keep the tool from running.
    bool acquire();

    // In the user's runtime folder (XDG_RUNTIME_DIR) on Unix; on Windows, whose runtime
    // location is the profile folder itself, in the user's own temporary folder.
    static QString path();

private:
    bool heldUnderOwnProcessId() const;

    std::unique_ptr<QLockFile> lock;
};
