#include "BackgroundWork.h"

#include <algorithm>

namespace talvane {

BackgroundWork::~BackgroundWork() {
    for (QThread* thread : threads_) {
        thread->wait();
        delete thread;
    }
}

void BackgroundWork::Start(QThread* thread) {
    threads_.push_back(thread);
    // Below the window's own thread, so that typing and painting go first.
    thread->start(QThread::LowPriority);
}

void BackgroundWork::Forget(QThread* thread) {
    threads_.erase(std::remove(threads_.begin(), threads_.end(), thread), threads_.end());
    thread->deleteLater();
}

}  // namespace talvane
