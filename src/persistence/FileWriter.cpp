#include "persistence/FileWriter.hpp"

#include "platform/storage/AsyncFileWriter.hpp"

namespace Orbel {

FileWriter::FileWriter(mf::AsyncFileWriter& writer) : queue_(std::make_shared<Queue>(Queue{writer, {}, true})) {}

FileWriter::~FileWriter() {
    // A completion already posted may still run; it finds the queue closed and stops there.
    queue_->open = false;
    queue_->queue.clear();
}

void FileWriter::SaveAsync(std::string path, std::string_view text, Callback onComplete) {
    SaveAsync(std::move(path), std::vector<uint8_t>(text.begin(), text.end()), std::move(onComplete));
}

void FileWriter::SaveAsync(std::string path, std::vector<uint8_t> bytes, Callback onComplete) {
    queue_->queue.push_back(Item{std::move(path), std::move(bytes), std::move(onComplete)});
    // With more than one request queued a write is already running; this one waits its turn.
    if (queue_->queue.size() == 1) WriteHead(queue_);
}

size_t FileWriter::QueuedCount() const { return queue_->queue.size(); }

void FileWriter::WriteHead(const std::shared_ptr<Queue>& queue) {
    const Item& head = queue->queue.front();
    std::weak_ptr<Queue> owner = queue;
    queue->writer.WriteAsync(
        head.path, std::string(head.bytes.begin(), head.bytes.end()),
        [owner](std::optional<mf::Error> failure) {
            // Runs on the main thread, in a frame after the write ended.
            std::shared_ptr<Queue> q = owner.lock();
            if (!q || !q->open) return;
            Callback onComplete = std::move(q->queue.front().onComplete);
            if (onComplete) onComplete(std::move(failure));
            if (!q->open) return;  // the callback destroyed the writer
            q->queue.pop_front();
            if (!q->queue.empty()) WriteHead(q);
        },
        /*atomic=*/true);
}

}  // namespace Orbel
