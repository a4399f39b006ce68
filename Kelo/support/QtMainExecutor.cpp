#include "Kelo/support/QtMainExecutor.hpp"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace kelo {

void QtMainExecutor::post(std::function<void()> job) {
    auto* app = QCoreApplication::instance();
    if (!app) return;  // no event loop left (shutting down): nothing can run it
    QMetaObject::invokeMethod(app, std::move(job), Qt::QueuedConnection);
}

bool QtMainExecutor::isMainThread() const {
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

QtMainExecutor& QtMainExecutor::shared() {
    static QtMainExecutor executor;
    return executor;
}

}  // namespace kelo
