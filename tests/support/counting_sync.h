#pragma once

#include "core/shell/file_io.h"

#include <QStringList>

#include <cerrno>
#include <functional>

// A FileSync for tests: notes each flush of a save in order ("data" or
// "folder"), and the one numbered failAt (from 0) fails with EIO. A hook
// runs at each folder flush, before it is noted.
class CountingSync : public FileSync {
public:
    explicit CountingSync(int failAt = -1, std::function<void()> atFolderFlush = {})
        : m_failAt(failAt), m_atFolderFlush(std::move(atFolderFlush))
    {
    }

    int syncData(int) const override { return record(QStringLiteral("data")); }
    int syncFolder(int) const override
    {
        if (m_atFolderFlush)
            m_atFolderFlush();
        return record(QStringLiteral("folder"));
    }

    mutable QStringList calls;

private:
    int record(const QString &call) const
    {
        calls.append(call);
        if (calls.size() - 1 != m_failAt)
            return 0;
        errno = EIO;
        return -1;
    }

    int m_failAt;
    std::function<void()> m_atFolderFlush;
};
