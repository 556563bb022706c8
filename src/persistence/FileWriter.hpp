#pragma once
// Writes whole files in the background, one at a time and strictly in the order they were asked
// for, and tells each requester how its write ended, on the main thread. Each write replaces its
// file atomically (a temporary file in the same folder, flushed, renamed over the old one), so a
// crash mid-write leaves the previous content, never a cut one. Requests still waiting when the
// writer is destroyed are dropped, and completions of a destroyed writer are not called.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Error.hpp"

namespace mf {
class AsyncFileWriter;
}

namespace Orbel {

class FileWriter {
public:
    // Called once when the write has ended: with the failure, or with nothing on success.
    using Callback = std::function<void(std::optional<mf::Error>)>;

    struct Item {
        std::string path;             // full path of the file
        std::vector<uint8_t> bytes;   // its complete new content
        Callback onComplete;          // may be empty
    };

    // Writes through `writer`, the engine's background file thread.
    explicit FileWriter(mf::AsyncFileWriter& writer);
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // The text as UTF-8 without a byte-order mark.
    void SaveAsync(std::string path, std::string_view text, Callback onComplete);
    void SaveAsync(std::string path, std::vector<uint8_t> bytes, Callback onComplete);

    // Requests not yet completed, the one being written included.
    size_t QueuedCount() const;

private:
    struct Queue {
        mf::AsyncFileWriter& writer;
        std::deque<Item> queue;  // the head is the one being written
        bool open;               // false once the writer is destroyed
    };
    static void WriteHead(const std::shared_ptr<Queue>& queue);

    std::shared_ptr<Queue> queue_;
};

}  // namespace Orbel
