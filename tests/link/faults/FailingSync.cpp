// Every flush to the disk fails, as it does when a disk breaks or a network file system loses its server after having
// taken the writes.

#include <cerrno>

extern "C" {

[[gnu::visibility("default")]] int fsync(int)
{
    errno = EIO;
    return -1;
}

[[gnu::visibility("default")]] int fdatasync(int)
{
    errno = EIO;
    return -1;
}
}
