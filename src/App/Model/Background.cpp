#include "App/Model/Background.h"

#include <QThreadPool>

namespace hoardwell {

namespace {

struct WidePool {
    QThreadPool pool;
    WidePool() { pool.setMaxThreadCount(8); }
};

}  // namespace

QThreadPool& backgroundPool() {
    // Destroyed at exit after waiting for its work, before the stores that work uses.
    static WidePool wide;
    return wide.pool;
}

QObject& mainThreadGuard() {
    // Never deleted: posted results may still arrive while the application shuts down.
    static QObject* guard = new QObject;
    return *guard;
}

}  // namespace hoardwell
