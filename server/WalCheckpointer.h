// Copies an SQLite file's write-ahead log back into the file on a thread and a connection of its own.
// SQLite would otherwise do all of that copy, and the flush of the file that ends it, inside the commit that
// filled the log, and every player waiting on the next batch would wait for it too.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace korvella
{

class WalCheckpointer
{
public:
    struct Limits {
        // Pages the log may grow by before the next copy starts.
        int CopyEvery = 1000;
        // From this length on the writer copies the little a copy left behind itself, right after a copy: the
        // log is then all copied, and its next write starts it again from the beginning, so the file stays
        // about this long.
        int RestartAt = 2000;
        // What "little" means.
        int Tail = 250;
    };

    // Opens the second connection to the file at path (in WAL mode already). Throws StoreError.
    WalCheckpointer(const std::string& path, Limits limits);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // After every commit, with the log's length in pages. Cheap: at most it wakes the copying thread. True
    // when the writer should copy the rest of the log itself now (SQLite's passive checkpoint).
    bool Committed(int logPages);

private:
    struct Closer {
        void operator()(sqlite3* database) const;
    };

    void Run();
    // Under the lock.
    bool WorthACopy() const;

    Limits limits;
    std::unique_ptr<sqlite3, Closer> connection;
    std::mutex mutex;
    std::condition_variable wake;
    // The log's length after the latest commit, where the last copy started, and where it ended.
    int logLength = 0;
    int startedAt = 0;
    int copiedThrough = 0;
    bool copying = false;
    bool stopping = false;
    std::thread thread;
};

} // namespace korvella
