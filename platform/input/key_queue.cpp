// The keyboard buffer of the window and the page.
#include "platform/input/key_queue.h"

bool KeyQueue::push(const QueuedKey& entry) {
    if (count_ == ring_.size()) return false;
    ring_[(head_ + count_) % ring_.size()] = entry;
    ++count_;
    return true;
}

std::optional<QueuedKey> KeyQueue::pop() {
    if (count_ == 0) return std::nullopt;
    QueuedKey entry = ring_[head_];
    head_ = (head_ + 1) % ring_.size();
    --count_;
    return entry;
}
