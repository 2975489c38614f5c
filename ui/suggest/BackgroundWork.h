#pragma once

#include <QObject>
#include <QThread>

#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace talvane {

// Work the window hands to threads of their own, so that it never waits for it: each piece runs
// on a new thread and its result comes back to `done` on the window's thread, through the event
// loop (std::nullopt when the piece ran out of memory). When this object goes, it waits for the
// pieces still running and drops their results: no result ever reaches a window that is gone.
class BackgroundWork : public QObject {
public:
    explicit BackgroundWork(QObject* parent = nullptr) : QObject(parent) {}
    ~BackgroundWork() override;

    template <class Result>
    void Run(std::function<Result()> work, std::function<void(std::optional<Result>)> done) {
        auto result = std::make_shared<std::optional<Result>>();
        QThread* thread = QThread::create([work = std::move(work), result] {
            try {
                *result = work();
            } catch (const std::bad_alloc&) {
                result->reset();
            }
        });
        connect(thread, &QThread::finished, this, [this, thread, result, done = std::move(done)] {
            Forget(thread);
            done(std::move(*result));
        });
        Start(thread);
    }

    // Pieces started and not yet handed back.
    std::size_t Running() const { return threads_.size(); }

private:
    void Start(QThread* thread);
    void Forget(QThread* thread);

    std::vector<QThread*> threads_;
};

}  // namespace talvane
