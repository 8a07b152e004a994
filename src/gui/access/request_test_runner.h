#pragma once

#include "core/probe/modbus_reader.h"

#include <QObject>
#include <QPointer>
#include <QThread>

#include <functional>
#include <memory>

// Runs one test read at a time on a worker thread, so the window stays
// responsive while a slave takes its time-out. Each test gets a new reader:
// a cancelled reader refuses every later read.
class RequestTestRunner : public QObject {
    Q_OBJECT
public:
    using ReaderFactory = std::function<std::unique_ptr<ModbusReader>()>;

    explicit RequestTestRunner(ReaderFactory factory, QObject *parent = nullptr);
    // Cancels a running read and waits for its thread.
    ~RequestTestRunner() override;

    // Starts a read; a read still running is cancelled and its answer dropped.
    void start(const ProbeRequest &request);
    // The running read returns promptly; finished() then reports it cancelled.
    void cancel();
    bool isRunning() const { return m_running; }

signals:
    void finished(const ProbeAnswer &answer);

private:
    void stopWorker();

    ReaderFactory m_factory;
    std::shared_ptr<ModbusReader> m_reader;
    QPointer<QThread> m_thread;
    quint64 m_generation = 0;
    bool m_running = false;
};
