/*
 * Runs each test read on its own worker thread and hands the answer back on the runner's thread
 * through a queued call. start and the destructor both go through stopWorker, which cancels the
 * current reader and waits for its thread. A generation counter, raised on every stop, lets a
 * queued answer check that it still belongs to the latest test.
 */
#include "gui/access/request_test_runner.h"

RequestTestRunner::RequestTestRunner(ReaderFactory factory, QObject *parent)
    : QObject(parent), m_factory(std::move(factory))
{
}

RequestTestRunner::~RequestTestRunner()
{
    stopWorker();
}

void RequestTestRunner::stopWorker()
{
    // Raised first, so the queued answer of the thread being stopped fails its generation check.
    ++m_generation;
    if (m_reader)
        m_reader->cancel();
    if (m_thread)
        m_thread->wait();
    m_running = false;
}

void RequestTestRunner::start(const ProbeRequest &request)
{
    stopWorker();
    m_reader = m_factory();
    m_running = true;
    const quint64 generation = m_generation;
    const std::shared_ptr<ModbusReader> reader = m_reader;
    QThread *thread = QThread::create([this, reader, request, generation] {
        const ProbeAnswer answer = reader->read(request);
        // Back on the window's thread; an answer of an older test is dropped.
        // The destructor waits for this thread, so the runner is still alive.
        QMetaObject::invokeMethod(
            this,
            [this, answer, generation] {
                if (generation != m_generation)
                    return;
                m_running = false;
                emit finished(answer);
            },
            Qt::QueuedConnection);
    });
    // The thread deletes itself when it ends, and the QPointer m_thread then reads null.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_thread = thread;
    thread->start();
}

void RequestTestRunner::cancel()
{
    if (m_running && m_reader)
        m_reader->cancel();
}
