// Copies run with SQLite's passive checkpoint: it copies what the log holds up to the last commit, never
// waits for the writer and never makes the writer wait. Each copy ends by flushing the file, so a log started
// again loses nothing.
#include "server/WalCheckpointer.h"

#include "server/AccountStore.h"

#include <sqlite3.h>

namespace korvella
{

void WalCheckpointer::Closer::operator()(sqlite3* database) const
{
    sqlite3_close_v2(database);
}

WalCheckpointer::WalCheckpointer(const std::string& path, Limits chosen)
    : limits(chosen)
{
    // Used by the copying thread alone.
    sqlite3* opened = nullptr;
    const int rc
        = sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    connection.reset(opened);
    if (rc != SQLITE_OK)
        throw StoreError(path + ": cannot open the account store to copy its log ("
            + (opened ? sqlite3_errmsg(opened) : "out of memory") + ")");
    // The flush at the end of each copy is what makes starting the log again safe.
    if (sqlite3_exec(connection.get(), "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw StoreError(path + ": cannot set up the copying of the store's log");
    thread = std::thread([this] { Run(); });
}

WalCheckpointer::~WalCheckpointer()
{
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    thread.join();
}

bool WalCheckpointer::Committed(int logPages)
{
    bool worthACopy = false;
    bool copyHere = false;
    {
        const std::lock_guard lock(mutex);
        // A shorter log was started again from its beginning: all of the old one was copied.
        if (logPages < logLength)
            startedAt = copiedThrough = 0;
        logLength = logPages;
        worthACopy = WorthACopy();
        copyHere = !worthACopy && !copying && logLength >= limits.RestartAt
            && logLength - copiedThrough <= limits.Tail;
    }
    // The copying thread is woken only when it has something to do, not at every commit.
    if (worthACopy)
        wake.notify_one();
    return copyHere;
}

bool WalCheckpointer::WorthACopy() const
{
    return !copying && logLength - startedAt >= limits.CopyEvery;
}

void WalCheckpointer::Run()
{
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || WorthACopy(); });
        if (stopping)
            return;
        startedAt = logLength;
        copying = true;
        lock.unlock();
        // Busy when the writer copies right now: the next commit asks again. Any other failure leaves the
        // log as it is, which costs room on disk, never data.
        int copied = 0;
        const int rc = sqlite3_wal_checkpoint_v2(
            connection.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, &copied);
        lock.lock();
        copying = false;
        if (rc == SQLITE_OK)
            copiedThrough = copied;
    }
}

} // namespace korvella
